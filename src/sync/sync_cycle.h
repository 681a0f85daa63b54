#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "result.h"
#include "sync/crypto.h"
#include "sync/target.h"

namespace lumaquill::sync {

// A change file that could not be applied; that computer's later files wait behind it.
struct FileProblem {
  std::string path;
  std::string device_id;
  std::string device_name;  // as its earlier files named it, or its id
  std::string error;
};

struct CycleOutcome {
  std::int64_t pushed = 0;   // changes written
  std::int64_t pulled = 0;   // changes read from other computers
  std::int64_t devices = 0;  // computers with files on the target, this one included
  std::vector<FileProblem> problems;
  bool took_new_device_id = false;
};

// One full cycle on a target whose format was checked (and whose key, if any, was unlocked):
// detects a copied data folder (files under this computer's id that it never wrote: it then takes
// a new id and writes everything it knows again), writes the outbox as numbered change files,
// then reads every other computer's new files in order and applies them. Fails with the target's
// or the database's error text; a bad file does not fail the cycle but is listed in `problems`.
// Blocking; any thread but the UI's.
Result<CycleOutcome> run_cycle(db::DbState& db, Target& target, const std::optional<Key>& key,
                               const std::string& device_name, std::int64_t now_ms);

// Change files above this count of changes are split, so none comes near the size limit.
inline constexpr std::size_t max_changes_per_file = 200'000;

}  // namespace lumaquill::sync
