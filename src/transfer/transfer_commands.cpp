#include "transfer/transfer_commands.h"

#include <array>
#include <chrono>
#include <utility>

#include "backup/backup_keeper.h"
#include "commands/locked.h"
#include "db/db_state.h"
#include "transfer/export_words.h"
#include "transfer/import_words.h"

namespace lumaquill::transfer {

namespace {

using commands::Answer;
using commands::answered;
using commands::Call;
using commands::CommandRow;
using commands::first_error;
using commands::Runs;

// Every row is checked before the store is touched, so a bad row writes nothing.
Answer import_words(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto rows = call.args.new_words("rows");
  if (auto error = first_error(db, rows)) return *error;
  auto tidy = tidy_rows(std::move(*rows));
  if (!tidy)
    return Error{"invalid argument `rows` for command `import_words`: " + tidy.error().message};
  // Where automatic backups run, an import goes ahead only after a copy of what it changes. The
  // copy takes the lock in steps of its own, so it comes before the import's hold.
  if (auto keeper = call.state.get<backup::BackupKeeper>()) {
    if (auto copy = keeper->back_up_before("the import"); !copy) return copy.error();
  }
  // The wait for the store counts from here: reading and checking the rows and the copy before
  // them are the import's own work, and a large file on a slow machine must not use up the wait.
  const db::CommandDeadline write_wait(std::chrono::steady_clock::now() + db::busy_wait);
  return answered(commands::with_connection(
      **db, [&](db::Connection& connection) { return transfer::import_words(connection, *tidy); }));
}

Answer export_words(const Call& call) {
  auto db = call.shared<db::DbState>();
  auto topic_id = call.args.optional_integer("topicId");
  if (auto error = first_error(db, topic_id)) return *error;
  return answered(commands::with_connection(**db, [&](db::Connection& connection) {
    return transfer::export_words(connection, *topic_id);
  }));
}

constexpr std::array rows = {
    CommandRow{"import_words", import_words, Runs::task_runtime},
    CommandRow{"export_words", export_words, Runs::task_runtime},
};

}  // namespace

commands::CommandTable transfer_commands() { return rows; }

}  // namespace lumaquill::transfer
