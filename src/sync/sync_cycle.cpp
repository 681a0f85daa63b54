#include "sync/sync_cycle.h"

#include <algorithm>
#include <map>
#include <set>
#include <utility>

#include "db/transaction.h"
#include "sync/change_file.h"
#include "sync/local_changes.h"
#include "sync/remote_changes.h"
#include "sync/sync_store.h"

namespace lumaquill::sync {
namespace {

// Runs `step` on the connection while holding the DbState lock.
template <typename Step>
auto locked(db::DbState& db, const Step& step) -> decltype(step(std::declval<db::Connection&>())) {
  auto guard = db.lock();
  if (!guard) return guard.error();
  return step(**guard);
}

using FilesByDevice = std::map<std::string, std::map<std::int64_t, std::uint64_t>>;

FilesByDevice change_files(const std::vector<RemoteFile>& listed) {
  FilesByDevice files;
  for (const auto& file : listed) {
    if (auto name = parse_change_file_path(file.path)) files[name->device][name->number] = file.size;
  }
  return files;
}

// Files under this id that this computer did not write: another computer runs a copy of this
// data folder (or this one was put back from a backup).
bool written_by_another(const std::map<std::int64_t, std::uint64_t>& own_files,
                        const std::vector<std::pair<std::int64_t, std::int64_t>>& written,
                        std::int64_t next_number) {
  const std::map<std::int64_t, std::int64_t> sizes(written.begin(), written.end());
  return std::any_of(own_files.begin(), own_files.end(), [&](const auto& file) {
    const auto found = sizes.find(file.first);
    return file.first >= next_number || found == sizes.end() ||
           std::uint64_t(found->second) != file.second;
  });
}

// Whether the file of `intent` is this computer's own: on the target as it was written (read back
// only after an interruption, so rarely), or already recorded when the recording itself was
// stopped part way. A copy's file under the same number differs in its bytes, if not its size.
Result<bool> intended_file_is_own(db::DbState& db, Target& target, const FilesByDevice& files,
                                  const PushIntent& intent) {
  Result<DeviceState> state = Error{""};
  Result<std::vector<std::pair<std::int64_t, std::int64_t>>> written = Error{""};
  {
    auto guard = db.lock();
    if (!guard) return guard.error();
    state = read_device_state(**guard);
    written = written_files(**guard);
  }
  if (!state) return state.error();
  if (!written) return written.error();
  // An intent under an earlier id or number (a backup put back) names no file of this push.
  if (intent.device_id != state->device_id) return false;
  if (intent.number == state->next_number - 1) {
    return std::find(written->begin(), written->end(), std::pair{intent.number, intent.size}) !=
           written->end();
  }
  if (intent.number != state->next_number) return false;
  const auto own = files.find(intent.device_id);
  if (own == files.end()) return false;
  const auto listed = own->second.find(intent.number);
  if (listed == own->second.end() || listed->second != std::uint64_t(intent.size)) return false;
  auto bytes =
      target.read(change_file_path(intent.device_id, intent.number), max_change_file_bytes);
  if (!bytes) return bytes.error();
  return fingerprint(*bytes) == intent.fingerprint;
}

// A push stopped after it recorded its intent (killed, power lost, a write whose answer never
// came): its own file is recorded as the push would have recorded it; otherwise the intent goes,
// and its changes, still in the outbox, are packed again under the same number. Runs before copy
// detection, which would take that file for a copy's.
Result<void> finish_interrupted_push(db::DbState& db, Target& target, const FilesByDevice& files) {
  auto intent = locked(db, read_push_intent);
  if (!intent) return intent.error();
  if (!*intent) return {};
  auto own = intended_file_is_own(db, target, files, **intent);
  if (!own) return own.error();
  if (*own) {
    if (auto recorded = forget_pushed(db, (*intent)->last_seq, (*intent)->number, (*intent)->size);
        !recorded) {
      return recorded.error();
    }
  }
  return locked(db, clear_push_intent);
}

Result<bool> take_new_id_if_copied(db::DbState& db, const FilesByDevice& files) {
  {
    auto guard = db.lock();
    if (!guard) return guard.error();
    auto state = read_device_state(**guard);
    if (!state) return state.error();
    const auto own = files.find(state->device_id);
    if (own == files.end()) return false;
    auto written = written_files(**guard);
    if (!written) return written.error();
    if (!written_by_another(own->second, *written, state->next_number)) return false;
    auto transaction = db::Transaction::begin(**guard);
    if (!transaction) return transaction.error();
    if (auto renewed = db::execute(**guard,
                                   "UPDATE sync_state SET device_id = lower(hex(randomblob(16))), "
                                   "next_number = 1");
        !renewed) {
      return renewed.error();
    }
    if (auto cleared = db::execute(**guard, "DELETE FROM sync_written"); !cleared) {
      return cleared.error();
    }
    if (auto committed = transaction->commit(); !committed) return committed.error();
  }
  if (auto republished = republish_everything(db); !republished) return republished.error();
  return true;
}

Result<std::int64_t> push(db::DbState& db, Target& target, const std::optional<Key>& key,
                          const std::string& device_name, std::int64_t now_ms) {
  std::int64_t pushed = 0;
  for (;;) {
    auto packed = pack_outbox(db, max_changes_per_file);
    if (!packed) return packed.error();
    if (packed->changes.empty() && packed->last_seq == 0) return pushed;
    auto state = locked(db, read_device_state);
    if (!state) return state.error();
    ChangeFile file{state->device_id, state->next_number, device_name, now_ms,
                    std::move(packed->changes)};
    const std::string bytes = write_change_file(file, key);
    const PushIntent intent{file.device, file.number, static_cast<std::int64_t>(bytes.size()),
                            fingerprint(bytes), packed->last_seq};
    if (auto noted = locked(db, [&](db::Connection& c) { return write_push_intent(c, intent); });
        !noted) {
      return noted.error();
    }
    if (auto written = target.write_atomically(change_file_path(file.device, file.number), bytes);
        !written) {
      return written.error();
    }
    if (auto forgotten = forget_pushed(db, intent.last_seq, intent.number, intent.size);
        !forgotten) {
      return forgotten.error();
    }
    if (auto cleared = locked(db, clear_push_intent); !cleared) return cleared.error();
    pushed += static_cast<std::int64_t>(file.changes.size());
  }
}

// Reads and applies one computer's new files in order, stopping at a gap or a bad file.
Result<std::int64_t> pull_device(db::DbState& db, Target& target, const std::optional<Key>& key,
                                 const std::string& device_id,
                                 const std::map<std::int64_t, std::uint64_t>& numbers,
                                 const Peer& peer, std::int64_t now_ms,
                                 std::vector<FileProblem>& problems) {
  std::int64_t pulled = 0;
  for (std::int64_t number = peer.next_number; numbers.contains(number); ++number) {
    const std::string path = change_file_path(device_id, number);
    const auto problem = [&](const std::string& error) {
      problems.push_back(
          {path, device_id, peer.name.empty() ? device_id : peer.name, error});
    };
    auto bytes = target.read(path, max_change_file_bytes);
    if (!bytes) {
      problem(bytes.error().message);
      return pulled;
    }
    auto file = read_change_file(*bytes, key);
    if (file && (file->device != device_id || file->number != number)) {
      file = Error{"it is damaged"};
    }
    if (!file) {
      problem(file.error().message);
      return pulled;
    }
    if (auto applied = apply_change_file(db, *file, now_ms); !applied) return applied.error();
    pulled += static_cast<std::int64_t>(file->changes.size());
  }
  return pulled;
}

}  // namespace

Result<CycleOutcome> run_cycle(db::DbState& db, Target& target, const std::optional<Key>& key,
                               const std::string& device_name, std::int64_t now_ms) {
  auto listed = target.list("LumaQuill/devices");
  if (!listed) return listed.error();
  const FilesByDevice files = change_files(*listed);
  CycleOutcome outcome;
  if (auto finished = finish_interrupted_push(db, target, files); !finished) {
    return finished.error();
  }
  auto renewed = take_new_id_if_copied(db, files);
  if (!renewed) return renewed.error();
  outcome.took_new_device_id = *renewed;

  auto pushed = push(db, target, key, device_name, now_ms);
  if (!pushed) return pushed.error();
  outcome.pushed = *pushed;

  std::string own_id;
  std::vector<Peer> peers;
  {
    auto guard = db.lock();
    if (!guard) return guard.error();
    auto state = read_device_state(**guard);
    if (!state) return state.error();
    own_id = state->device_id;
    auto read = read_peers(**guard);
    if (!read) return read.error();
    peers = std::move(*read);
  }
  std::set<std::string> devices = {own_id};
  for (const auto& entry : files) {
    // Named copies, not structured bindings: clang 14 cannot capture those in the lambda below.
    const std::string& device_id = entry.first;
    const auto& numbers = entry.second;
    devices.insert(device_id);
    if (device_id == own_id) continue;
    Peer peer{device_id, "", 1, std::nullopt};
    const auto known = std::find_if(peers.begin(), peers.end(),
                                    [&](const Peer& p) { return p.device_id == device_id; });
    if (known != peers.end()) peer = *known;
    auto pulled = pull_device(db, target, key, device_id, numbers, peer, now_ms, outcome.problems);
    if (!pulled) return pulled.error();
    outcome.pulled += *pulled;
  }
  outcome.devices = static_cast<std::int64_t>(devices.size());
  return outcome;
}

}  // namespace lumaquill::sync
