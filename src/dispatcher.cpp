#include "dispatcher.h"

#include <array>
#include <chrono>
#include <exception>
#include <memory>
#include <string_view>
#include <utility>

#include "autostart/autostart_commands.h"
#include "backup/backup_commands.h"
#include "commands/arguments.h"
#include "commands/command_row.h"
#include "commands/database_queue.h"
#include "db/db_state.h"
#include "dictionary/dictionary_commands.h"
#include "memory/memory_commands.h"
#include "quick_add/quick_add_commands.h"
#include "reminders/reminder_commands.h"
#include "review/review_commands.h"
#include "search/search_commands.h"
#include "settings/settings_commands.h"
#include "speech/speech_commands.h"
#include "stats/stats_commands.h"
#include "sync/sync_commands.h"
#include "transfer/transfer_commands.h"
#include "user/account_commands.h"
#include "version/update_commands.h"
#include "vocabulary/vocabulary_commands.h"
#include "word_pages/word_page_commands.h"

namespace lumaquill {

namespace {

using commands::Arguments;
using commands::Call;
using commands::CommandRow;
using commands::CommandTable;
using commands::Runs;

// Every capability's table; a name appears in exactly one of them.
const std::array command_tables = {
    vocabulary::vocabulary_commands(), settings::settings_commands(),
    user::account_commands(),          version::update_commands(),
    backup::backup_commands(),         reminders::reminder_commands(),
    transfer::transfer_commands(),     autostart::autostart_commands(),
    memory::memory_commands(),         stats::stats_commands(),
    review::review_commands(),         word_pages::word_page_commands(),
    search::search_commands(),         dictionary::dictionary_commands(),
    quick_add::quick_add_commands(),   speech::speech_commands(),
    sync::sync_commands(),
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
