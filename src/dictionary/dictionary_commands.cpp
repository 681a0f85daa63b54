/*
 * Declares the four dictionary commands and their table. Two read or write the saved look-up
 * options while holding the database connection. The other two ask a DICT server on the task
 * runtime, with time limits from the shared Limits. lookup_word holds the connection only to read
 * the options and releases it before the server is asked. Each argument is checked separately, and
 * the first error found is answered.
 */
#include "dictionary/dictionary_commands.h"

#include <array>
#include <string>
#include <utility>

#include "commands/locked.h"
#include "db/db_state.h"
#include "dictionary/dict_client.h"
#include "dictionary/lookup_options.h"
#include "text/white_space.h"

namespace lumaquill::dictionary {

// Uses ordered_json, so the keys come out in this order.
nlohmann::ordered_json to_json(const Definition& definition) {
  return {{"dictionary", definition.dictionary},
          {"title", definition.title},
          {"definition", definition.definition}};
}

namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

Result<ServerAddress> server_argument(const Arguments& args) {
  constexpr std::string_view key = "server";
  auto text = args.text(key);
  if (!text) return text.error();
  auto server = parse_server(*text);
  if (!server) {
    // The text found is dumped as a JSON string, so quotes and control characters show escaped in
    // the message.
    return args.invalid(key, "expected \"host:port\" with a port from 1 to 65535, found " +
                                 nlohmann::json(*text).dump());
  }
  return *server;
}

Result<std::string> database_argument(const Arguments& args) {
  constexpr std::string_view key = "database";
  auto text = args.text(key);
  if (!text) return text.error();
  // Refused here, so a name that could break the DEFINE command is never stored.
  if (!is_database_name(*text)) {
    return args.invalid(key,
                        "expected a database name (\"*\" for all) without blanks or quotes, "
                        "found " +
                            nlohmann::json(*text).dump());
  }
  return *text;
}

Answer get_lookup_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::with_connection(**db, read_lookup_options));
}

Answer update_lookup_options(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto server = server_argument(call.args);
  auto database = database_argument(call.args);
  // All three are worked out before the check, and nothing is written unless every one succeeded.
  if (auto error = first_error(db, server, database)) return *error;
  // Stores the user's "host:port" text, not the parsed parts; lookup_word parses it again.
  const LookupOptions options{server->text, *database};
  return answered(commands::with_connection(
      **db, [&](db::Connection& connection) { return write_lookup_options(connection, options); }));
}

Answer lookup_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto limits = call.shared<Limits>();
  auto word = call.args.text("word");
  if (auto error = first_error(db, limits, word)) return *error;
  const auto trimmed = text::trim_white_space(*word);
  // A blank or whitespace-only word answers an empty list without reading the options or asking a
  // server.
  if (trimmed.empty()) return nlohmann::ordered_json::array();

  // The lock is released here, before the server is asked.
  const auto options = commands::with_connection(**db, read_lookup_options);
  if (!options) return options.error();
  const auto server = parse_server(options->server);
  // Stored text that no longer parses is reported here rather than sent to the client.
  if (!server) return Error{"stored look-up options are not valid"};
  // `trimmed` points into *word, which lives until the call returns.
  return answered(define_word(*server, options->database, trimmed, **limits));
}

Answer list_dictionaries(const Call& call) {
  auto limits = call.shared<Limits>();
  auto server = server_argument(call.args);
  if (auto error = first_error(limits, server)) return *error;
  // Uses the server from the arguments rather than the saved one, so no database connection is
  // needed.
  auto listed = show_databases(*server, **limits);
  if (!listed) return listed.error();
  auto list = nlohmann::ordered_json::array();
  for (const auto& database : listed->databases) {
    list.push_back({{"dictionary", database.dictionary}, {"title", database.title}});
  }
  return nlohmann::ordered_json{{"dictionaries", std::move(list)}, {"left_out", listed->left_out}};
}

constexpr std::array rows = {
    CommandRow{"get_lookup_options", get_lookup_options, Runs::database},
    CommandRow{"update_lookup_options", update_lookup_options, Runs::database},
    CommandRow{"lookup_word", lookup_word, Runs::task_runtime},
    CommandRow{"list_dictionaries", list_dictionaries, Runs::task_runtime},
};

}  // namespace

// The commands that ask a server run as task_runtime, so their blocking network calls stay off the
// database runner.
commands::CommandTable dictionary_commands() { return rows; }

}  // namespace lumaquill::dictionary
