#include "dispatcher.h"

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "autostart/autostart_commands.h"
#include "backup/backup_commands.h"
#include "commands/account.h"
#include "commands/arguments.h"
#include "commands/command_row.h"
#include "commands/database_queue.h"
#include "commands/settings.h"
#include "commands/vocabulary.h"
#include "db/db_state.h"
#include "dictionary/dictionary_commands.h"
#include "memory/memory_commands.h"
#include "quick_add/quick_add_commands.h"
#include "reminders/reminder_commands.h"
#include "review/review_commands.h"
#include "scheduler/notification_scheduler.h"
#include "search/search_commands.h"
#include "stats/stats_commands.h"
#include "transfer/transfer_commands.h"
#include "word_pages/word_page_commands.h"

namespace lumaquill {

namespace {

using commands::Answer;
using commands::answered;
using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::CommandTable;
using commands::first_error;
using commands::Runs;

Answer get_words(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto params = call.args.get_words_params("params");
  if (auto error = first_error(db, params)) return *error;
  return answered(commands::get_words(**db, *params));
}

Answer add_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto word = call.args.text("word");
  auto meaning = call.args.text("meaning");
  auto topic = call.args.text("topic");
  if (auto error = first_error(db, word, meaning, topic)) return *error;
  return answered(commands::add_word(**db, *word, *meaning, *topic));
}

Answer update_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  auto word = call.args.text("word");
  auto meaning = call.args.text("meaning");
  if (auto error = first_error(db, id, word, meaning)) return *error;
  return answered(commands::update_word(**db, *id, *word, *meaning));
}

Answer delete_word(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto id = call.args.integer("id");
  if (auto error = first_error(db, id)) return *error;
  return answered(commands::delete_word(**db, *id));
}

Answer get_topics(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::get_topics(**db));
}

Answer toggle_topic(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto topic = call.args.text("topic");
  if (auto error = first_error(db, topic)) return *error;
  return answered(commands::toggle_topic(**db, *topic));
}

Answer get_settings(const Call& call) {
  auto db = call.shared<db::DbState>();
  if (auto error = first_error(db)) return *error;
  return answered(commands::get_settings(**db));
}

Answer update_settings(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto scheduler = call.shared<scheduler::NotificationScheduler>();
  auto interval_minutes = call.args.integer("intervalMinutes");
  auto is_active = call.args.boolean("isActive");
  if (auto error = first_error(db, scheduler, interval_minutes, is_active)) return *error;
  return answered(commands::update_settings(**db, **scheduler, *interval_minutes, *is_active));
}

Answer get_user_data(const Call& call) {
  auto users = call.shared<user::UserState>();
  if (auto error = first_error(users)) return *error;
  return answered(commands::get_user_data(**users));
}

Answer get_pending_update(const Call& call) {
  auto updates = call.shared<UpdateState>();
  if (auto error = first_error(updates)) return *error;
  return answered(commands::get_pending_update(**updates));
}

Answer login(const Call& call) {
  auto api = call.shared<api::ApiClient>();
  auto store = call.shared<tokens::TokenStore>();
  auto users = call.shared<user::UserState>();
  auto email = call.args.text("email");
  auto password = call.args.text("password");
  if (auto error = first_error(api, store, users, email, password)) return *error;
  return answered(commands::login(**api, **store, **users, *email, *password));
}

Answer logout(const Call& call) {
  auto store = call.shared<tokens::TokenStore>();
  auto users = call.shared<user::UserState>();
  if (auto error = first_error(store, users)) return *error;
  return answered(commands::logout(**store, **users));
}

// Database rows run on the database queue and task-runtime rows (commands that wait on the network
// or the credential store) on a worker; either way their arguments are decoded there.
constexpr std::array specified_commands = {
    CommandRow{"get_words", get_words, Runs::database},
    CommandRow{"add_word", add_word, Runs::database},
    CommandRow{"update_word", update_word, Runs::database},
    CommandRow{"delete_word", delete_word, Runs::database},
    CommandRow{"get_topics", get_topics, Runs::database},
    CommandRow{"toggle_topic", toggle_topic, Runs::database},
    CommandRow{"get_settings", get_settings, Runs::database},
    CommandRow{"update_settings", update_settings, Runs::database},
    CommandRow{"get_user_data", get_user_data, Runs::main_thread},
    CommandRow{"get_pending_update", get_pending_update, Runs::main_thread},
    CommandRow{"login", login, Runs::task_runtime},
    CommandRow{"logout", logout, Runs::task_runtime},
};

// Every capability's table; a name appears in exactly one of them.
const std::array command_tables = {
    CommandTable(specified_commands),
    backup::backup_commands(),
    reminders::reminder_commands(),
    transfer::transfer_commands(),
    autostart::autostart_commands(),
    memory::memory_commands(),
    stats::stats_commands(),
    review::review_commands(),
    word_pages::word_page_commands(),
    search::search_commands(),
    dictionary::dictionary_commands(),
    quick_add::quick_add_commands(),
};

const CommandRow* find_command(std::string_view name) {
  for (const CommandTable table : command_tables) {
    for (const CommandRow& command : table) {
      if (command.name == name) return &command;
    }
  }
  return nullptr;
}

// Decodes, runs and writes one call. Nothing thrown gets past here: a holder that fails inside a
// lock has poisoned it on the way out, and the caller still receives exactly one answer.
Result<std::string> answer(const CommandRow& command, const std::string& args_json,
                           const ManagedState& state) {
  try {
    auto args = Arguments::parse(std::string(command.name), args_json);
    if (!args) return args.error();
    auto result = command.run(Call{*args, state});
    if (!result) return result.error();
    return result->dump();
  } catch (const std::exception& error) {
    return Error{error.what()};
  }
}

}  // namespace

bool dispatch(const std::string& name, const std::string& args_json, const ManagedState& state,
              AppHandle& app, const Responder& respond) {
  const CommandRow* found = find_command(name);
  if (found == nullptr) return false;

  const CommandRow& command = *found;
  auto run = [&command, args_json, &state, respond] { respond(answer(command, args_json, state)); };
  switch (command.runs) {
    case Runs::main_thread:
      run();
      break;
    case Runs::database:
      // The deadline is taken now, at arrival, so the commands queued before this one do not
      // lengthen its wait.
      if (auto queue = state.get<commands::DatabaseQueue>()) {
        queue->submit(std::chrono::steady_clock::now() + db::busy_wait, std::move(run));
      } else {
        respond(commands::missing_state<commands::DatabaseQueue>());
      }
      break;
    case Runs::task_runtime:
      // Those that touch the database (import, export, backups) wait for it no longer than the
      // database commands do, counted from arrival as well.
      app.spawn(
          [deadline = std::chrono::steady_clock::now() + db::busy_wait, run = std::move(run)] {
            const db::CommandDeadline in_scope(deadline);
            run();
          });
      break;
  }
  return true;
}

}  // namespace lumaquill
