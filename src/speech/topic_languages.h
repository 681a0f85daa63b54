#pragma once

#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "db/db_state.h"
#include "db/schema_step.h"
#include "result.h"

namespace lumaquill::speech {

// A topic's language: its own choice, else the guess from its name (speech/language_guess.h),
// else none (the system's default voice).
struct TopicLanguage {
  std::string topic;
  std::optional<std::string> language;
  bool guessed = false;
};

// {"topic","language","guessed"} in this order, language null when there is none.
nlohmann::ordered_json to_json(const TopicLanguage& topic);

// Every topic's language, topics in the order get_topics lists them. The caller holds the DbState
// lock; errors are SQLite's messages.
Result<std::vector<TopicLanguage>> topic_languages(db::Connection& connection);

// The language of the topic named `topic`: its own choice, else the guess; nullopt for neither
// (also for a topic that does not exist). The caller holds the DbState lock.
Result<std::optional<std::string>> language_of_topic(db::Connection& connection,
                                                     const std::string& topic);

// Saves the topic's own language (a BCP 47 tag the caller checked), or removes it for nullopt so
// the guess applies again. false, with nothing changed, when there is no such topic. The caller
// holds the DbState lock; errors are SQLite's messages.
Result<bool> set_topic_language(db::Connection& connection, const std::string& topic,
                                const std::optional<std::string>& language);

// The table `topic_languages` (a row per topic with a language of its own, keyed by the topic's
// name as `words.topic` is) and the trigger that removes a row with its topic.
db::SchemaPart topic_languages_schema();

}  // namespace lumaquill::speech
