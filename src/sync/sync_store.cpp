/*
 * Reads and writes this computer's sync tables through prepared statements. These are the
 * sync_state row, the known peers, the outbox count, the list of written change files and the
 * push-intent row. A failing prepare or step returns SQLite's error as it stands. A missing
 * required row, or a column that cannot be read as its type, becomes an Error naming what is
 * damaged, so a caller never gets a half-filled record.
 */
#include "sync/sync_store.h"

#include "db/statement.h"

namespace lumaquill::sync {

// Only the row with id 1 is read; finding no row is an error, not a fresh default state.
Result<DeviceState> read_device_state(db::Connection& connection) {
  auto row = db::Statement::prepare(connection,
                                    "SELECT device_id, next_number, clock_ms, clock_counter, "
                                    "recording FROM sync_state WHERE id = 1");
  if (!row) return row.error();
  auto found = row->step();
  if (!found) return found.error();
  if (!*found) return Error{"the sync state is missing"};
  auto device = row->text(0);
  auto number = row->integer(1);
  auto ms = row->integer(2);
  auto counter = row->integer(3);
  auto recording = row->integer(4);
  if (!device || !number || !ms || !counter || !recording) return Error{"the sync state is damaged"};
  // recording is stored as an integer, and any nonzero value counts as true.
  return DeviceState{*device, *number, {*ms, *counter}, *recording != 0};
}

Result<void> write_clock(db::Connection& connection, const ClockState& clock) {
  // There is no WHERE clause, so every row of sync_state is updated, not only id 1.
  return db::execute(connection, "UPDATE sync_state SET clock_ms = ?1, clock_counter = ?2",
                     clock.ms, clock.counter);
}

Result<void> set_applying(db::Connection& connection, bool applying) {
  // The flag is stored as 1 or 0 and, like write_clock, written to every row.
  return db::execute(connection, "UPDATE sync_state SET applying = ?1",
                     std::int64_t{applying ? 1 : 0});
}

Result<std::vector<Peer>> read_peers(db::Connection& connection) {
  auto rows = db::Statement::prepare(
      connection,
      "SELECT device_id, name, next_number, last_change_ms FROM sync_peers ORDER BY device_id");
  if (!rows) return rows.error();
  std::vector<Peer> peers;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.error();
    // A step that finds no more rows ends the list; ORDER BY keeps the peers in device-id order
    // from call to call.
    if (!*row) return peers;
    auto id = rows->text(0);
    auto name = rows->text(1);
    auto number = rows->integer(2);
    if (!id || !name || !number) return Error{"the sync peers are damaged"};
    Peer peer{*id, *name, *number, std::nullopt};
    // A NULL last_change_ms leaves the optional empty. So does a non-null value that cannot be
    // read as an integer: unlike the other columns, it does not fail the read.
    if (!rows->is_null(3)) {
      auto at = rows->integer(3);
      if (at) peer.last_change_ms = *at;
    }
    peers.push_back(std::move(peer));
  }
}

Result<std::int64_t> pending_changes(db::Connection& connection) {
  auto row = db::Statement::prepare(connection, "SELECT count(*) FROM sync_outbox");
  if (!row) return row.error();
  // count(*) always yields one row, so only a failing step is checked; the column read's own
  // result, error included, is returned.
  if (auto found = row->step(); !found) return found.error();
  return row->integer(0);
}

Result<std::vector<std::pair<std::int64_t, std::int64_t>>> written_files(
    db::Connection& connection) {
  // No ORDER BY, so the pairs come in whatever order SQLite returns them.
  auto rows = db::Statement::prepare(connection, "SELECT number, size FROM sync_written");
  if (!rows) return rows.error();
  std::vector<std::pair<std::int64_t, std::int64_t>> files;
  for (;;) {
    auto row = rows->step();
    if (!row) return row.error();
    if (!*row) return files;
    auto number = rows->integer(0);
    auto size = rows->integer(1);
    if (!number || !size) return Error{"the sync file list is damaged"};
    files.emplace_back(*number, *size);
  }
}

Result<std::optional<PushIntent>> read_push_intent(db::Connection& connection) {
  auto row = db::Statement::prepare(
      connection, "SELECT device_id, number, size, fingerprint, last_seq FROM sync_pushing");
  if (!row) return row.error();
  auto found = row->step();
  if (!found) return found.error();
  // No row means no push intent is recorded, which is a normal case: an empty optional, not an
  // error.
  if (!*found) return std::optional<PushIntent>{};
  auto device = row->text(0);
  auto number = row->integer(1);
  auto size = row->integer(2);
  auto fingerprint = row->integer(3);
  auto last_seq = row->integer(4);
  if (!device || !number || !size || !fingerprint || !last_seq) {
    return Error{"the sync push record is damaged"};
  }
  return std::optional<PushIntent>{PushIntent{*device, *number, *size, *fingerprint, *last_seq}};
}

Result<void> write_push_intent(db::Connection& connection, const PushIntent& intent) {
  // Every intent is written with the fixed id 1, so the REPLACE works on that one id.
  return db::execute(connection,
                     "INSERT OR REPLACE INTO sync_pushing "
                     "(id, device_id, number, size, fingerprint, last_seq) "
                     "VALUES (1, ?1, ?2, ?3, ?4, ?5)",
                     intent.device_id, intent.number, intent.size, intent.fingerprint,
                     intent.last_seq);
}

Result<void> clear_push_intent(db::Connection& connection) {
  // Deletes every row of sync_pushing, whatever its id.
  return db::execute(connection, "DELETE FROM sync_pushing");
}

}  // namespace lumaquill::sync
