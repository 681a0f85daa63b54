/*
 * Keeps each topic's own spoken language in the topic_languages table and falls back to a guess
 * from the topic's name when there is none. Reads pass every row through with_guess, so an own
 * choice always wins and guessed is set only when the guess supplied the language. Writing first
 * checks that the topic exists in topics, then inserts, replaces or deletes its row. The schema
 * part adds the table and a trigger on topics that deletes a topic's row along with the topic.
 */
#include "speech/topic_languages.h"

#include <array>
#include <string_view>

#include "db/statement.h"
#include "speech/language_guess.h"

namespace lumaquill::speech {
namespace {

// Both the trigger and the primary key use the topic's name, topics.topic, as the key.
constexpr std::array<std::string_view, 2> statements = {
    "CREATE TABLE IF NOT EXISTS topic_languages (\n"
    "    topic TEXT PRIMARY KEY,\n"
    "    language TEXT NOT NULL\n"
    ")",
    // A topic that is removed and later made anew starts without a language of its own.
    "CREATE TRIGGER IF NOT EXISTS topic_languages_forget AFTER DELETE ON topics BEGIN\n"
    "    DELETE FROM topic_languages WHERE topic = OLD.topic;\n"
    "END",
};

// An own language yields guessed false. Otherwise guessed is true exactly when guess_language
// found a language; a topic with neither has no language and guessed false.
TopicLanguage with_guess(std::string topic, std::optional<std::string> own) {
  if (own) return {std::move(topic), std::move(own), false};
  const auto guess = guess_language(topic);
  return {std::move(topic), guess ? std::optional<std::string>(*guess) : std::nullopt,
          guess.has_value()};
}

Result<bool> topic_exists(db::Connection& connection, const std::string& topic) {
  // step is true when a row came back, so the result says whether a topic of that name exists.
  auto statement = db::prepare_bound(connection, "SELECT 1 FROM topics WHERE topic = ?1", topic);
  if (!statement) return statement.error();
  return statement->step();
}

}  // namespace

nlohmann::ordered_json to_json(const TopicLanguage& topic) {
  return {{"topic", topic.topic},
          {"language", topic.language ? nlohmann::ordered_json(*topic.language) : nullptr},
          {"guessed", topic.guessed}};
}

Result<std::vector<TopicLanguage>> topic_languages(db::Connection& connection) {
  // The LEFT JOIN keeps topics that have no row here, giving them a NULL language that with_guess
  // then fills from the name. Rows come back sorted by topic name.
  auto statement =
      db::Statement::prepare(connection,
                             "SELECT topics.topic, topic_languages.language FROM topics\n"
                             "LEFT JOIN topic_languages ON topic_languages.topic = topics.topic\n"
                             "ORDER BY topics.topic");
  if (!statement) return statement.error();
  std::vector<TopicLanguage> languages;
  for (;;) {
    auto row = statement->step();
    if (!row) return row.error();
    // A false step means there are no more rows, so the loop ends and returns the list.
    if (!*row) return languages;
    auto topic = statement->text(0);
    if (!topic) return topic.error();
    auto own = statement->optional_text(1);
    if (!own) return own.error();
    languages.push_back(with_guess(std::move(*topic), std::move(*own)));
  }
}

Result<std::optional<std::string>> language_of_topic(db::Connection& connection,
                                                     const std::string& topic) {
  auto statement =
      db::prepare_bound(connection, "SELECT language FROM topic_languages WHERE topic = ?1", topic);
  if (!statement) return statement.error();
  auto row = statement->step();
  if (!row) return row.error();
  std::optional<std::string> own;
  if (*row) {
    auto language = statement->text(0);
    if (!language) return language.error();
    own = std::move(*language);
  }
  // With no row, the guess is made from the given name even when no topic of that name exists.
  return with_guess(topic, std::move(own)).language;
}

Result<bool> set_topic_language(db::Connection& connection, const std::string& topic,
                                const std::optional<std::string>& language) {
  auto exists = topic_exists(connection, topic);
  // Returns the error, or false for a missing topic, without touching topic_languages.
  if (!exists || !*exists) return exists;
  // Because topic is the primary key, INSERT OR REPLACE overwrites any earlier choice instead of
  // adding a second row.
  auto changed =
      language ? db::execute(connection,
                             "INSERT OR REPLACE INTO topic_languages (topic, language) "
                             "VALUES (?1, ?2)",
                             topic, *language)
               : db::execute(connection, "DELETE FROM topic_languages WHERE topic = ?1", topic);
  if (!changed) return changed.error();
  return true;
}

db::SchemaPart topic_languages_schema() { return {statements}; }

}  // namespace lumaquill::speech
