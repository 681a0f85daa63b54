/*
 * Registers the six word and topic commands on the database queue. Each runner looks up DbState
 * and all its named arguments from the call before checking any of them, then returns whatever
 * first_error yields. Otherwise it answers with the vocabulary function's Result. The runners take
 * no lock themselves; the vocabulary functions do that through with_connection.
 */
#include "vocabulary/vocabulary_commands.h"

#include <array>

#include "vocabulary/vocabulary.h"

namespace lumaquill::vocabulary {
namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Answer run_get_words(const Call& call) {
  auto db = call.shared<db::DbState>();
  // params arrives as one object argument, decoded whole by get_words_params rather than read
  // field by field.
  auto params = call.args.get_words_params("params");
  if (auto error = first_error(db, params)) return *error;
  return answered(get_words(**db, *params));
}

Answer run_add_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto word = call.args.text("word");
  auto meaning = call.args.text("meaning");
  auto topic = call.args.text("topic");
  if (auto error = first_error(db, word, meaning, topic)) return *error;
  return answered(add_word(**db, *word, *meaning, *topic));
}

Answer run_update_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  // The id is read as an integer and passed as the int64 row id that update_word expects.
  auto id = call.args.integer("id");
  auto word = call.args.text("word");
  auto meaning = call.args.text("meaning");
  if (auto error = first_error(db, id, word, meaning)) return *error;
  return answered(update_word(**db, *id, *word, *meaning));
}

Answer run_delete_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  // Like update_word, delete_word identifies the word only by its integer id.
  auto id = call.args.integer("id");
  if (auto error = first_error(db, id)) return *error;
  return answered(delete_word(**db, *id));
}

Answer run_get_topics(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(get_topics(**db));
}

Answer run_toggle_topic(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto topic = call.args.text("topic");
  if (auto error = first_error(db, topic)) return *error;
  return answered(toggle_topic(**db, *topic));
}

// Every row runs on Runs::database, which keeps all word and topic reads and writes on the
// database queue.
constexpr std::array rows = {
    CommandRow{"get_words", run_get_words, Runs::database},
    CommandRow{"add_word", run_add_word, Runs::database},
    CommandRow{"update_word", run_update_word, Runs::database},
    CommandRow{"delete_word", run_delete_word, Runs::database},
    CommandRow{"get_topics", run_get_topics, Runs::database},
    CommandRow{"toggle_topic", run_toggle_topic, Runs::database},
};

}  // namespace

commands::CommandTable vocabulary_commands() { return rows; }

}  // namespace lumaquill::vocabulary
