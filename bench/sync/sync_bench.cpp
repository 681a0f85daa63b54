// Sync of a large list between two stores through a folder target:
//   push/apply 100k   100,000 words imported on one computer: its push, and a second computer's
//                     apply of them (plain, then encrypted), the folder's own transfer excluded
//   one word          one changed word: push, then apply
//   reviews           5,000 words with 10 reviews each (a year of use) replayed on a new computer
//   restore           a backup of 20,000 words and 60,000 reviews restored with sync on: the
//                     restore step with its copy of the current content before it
//   lock              the longest wait of another user of the database during each run (a thread
//                     that takes the lock every millisecond): what a reminder or a command waits
// Targets: push ≤ 5 s, apply ≤ 10 s, one word ≤ 100 ms each way, replay ≤ 2 s, lock ≤ 50 ms.
// Run: sync_bench [plain] [encrypted] [reviews] [restore]  (all of them without arguments)

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <ctime>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <thread>

#include "backup/backup_keeper.h"
#include "clock/clock.h"
#include "db/db_state.h"
#include "db/statement.h"
#include "memory/grading.h"
#include "schema/schema.h"
#include "scratch_dir.h"
#include "sync/folder_target.h"
#include "sync/format_file.h"
#include "sync/local_changes.h"
#include "sync/restored_backup.h"
#include "sync/sync_cycle.h"

namespace {

using lumaquill::bench::ScratchDir;
using Steady = std::chrono::steady_clock;
namespace db = lumaquill::db;
namespace sync = lumaquill::sync;

std::int64_t now_ms() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::shared_ptr<db::DbState> open_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  if (!connection || !lumaquill::schema::init(*connection)) {
    std::cerr << "cannot open " << file << "\n";
    std::exit(1);
  }
  auto state = std::make_shared<db::DbState>(std::move(*connection));
  if (!sync::start_recording(*state, now_ms())) std::exit(1);
  return state;
}

void must(const lumaquill::Result<void>& done, const char* what) {
  if (!done) {
    std::cerr << what << ": " << done.error().message << "\n";
    std::exit(1);
  }
}

// Takes the lock every millisecond while alive and keeps the longest wait.
class LockProbe {
 public:
  explicit LockProbe(db::DbState& state)
      : thread_([this, &state] {
          while (!stop_) {
            const auto start = Steady::now();
            { auto guard = state.lock(); }
            const auto waited = Steady::now() - start;
            if (waited > longest_) longest_ = waited;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
          }
        }) {}
  double stop() {
    stop_ = true;
    thread_.join();
    return std::chrono::duration<double, std::milli>(longest_).count();
  }

 private:
  std::atomic<bool> stop_{false};
  Steady::duration longest_{};
  std::thread thread_;
};

// One cycle, timed, with the lock probe running on the same store.
void timed_cycle(const char* label, db::DbState& state, sync::Target& target,
                 const std::optional<sync::Key>& key, const char* name) {
  LockProbe probe(state);
  const std::clock_t cpu_start = std::clock();
  const auto start = Steady::now();
  auto outcome = sync::run_cycle(state, target, key, name, now_ms());
  const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
  // Processor time of the whole process (the probe's share is small): on a busy disk the wall
  // time is mostly the commits' waits for it.
  const double cpu_ms = 1000.0 * double(std::clock() - cpu_start) / CLOCKS_PER_SEC;
  const double longest = probe.stop();
  if (!outcome) {
    std::cerr << label << ": " << outcome.error().message << "\n";
    std::exit(1);
  }
  std::printf("%-34s %9.1f ms (cpu %9.1f ms)  pushed %7lld pulled %7lld  longest lock wait %6.1f ms\n",
              label, ms, cpu_ms, static_cast<long long>(outcome->pushed),
              static_cast<long long>(outcome->pulled), longest);
}

void import_words(db::DbState& state, int count) {
  auto guard = state.lock();
  db::Connection& connection = **guard;
  must(db::execute(connection, "BEGIN"), "begin");
  auto insert = db::Statement::prepare(
      connection, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)");
  for (int i = 0; i < count; ++i) {
    const std::string word = "palabra" + std::to_string(i);
    must(insert->bind(1, std::string_view(word)), "bind");
    must(insert->bind(2, std::string_view("the meaning of " + word)), "bind");
    must(insert->bind(3, std::string_view(i % 10 == 0 ? "verbs" : "nouns")), "bind");
    must(insert->run(), "insert");
    must(insert->reset(), "reset");
  }
  must(db::execute(connection, "COMMIT"), "commit");
}

void large_list(bool encrypted) {
  ScratchDir dir("lumaquill-sync-bench");
  const auto folder = dir.path() / "target";
  std::filesystem::create_directories(folder);
  auto target = sync::open_folder_target(folder);
  std::optional<sync::Key> key;
  if (encrypted) {
    auto made = sync::new_target_format(std::string("bench passphrase"));
    key = made->key;
  }
  auto desk = open_store(dir.path() / "desk.db");
  auto laptop = open_store(dir.path() / "laptop.db");
  import_words(*desk, 100'000);
  const std::string mode = encrypted ? " (encrypted)" : " (plain)";
  timed_cycle(("push 100k words" + mode).c_str(), *desk, **target, key, "desk");
  std::uintmax_t bytes = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
    if (entry.is_regular_file()) bytes += entry.file_size();
  }
  std::printf("%-34s %9.1f MB\n", ("  files on the target" + mode).c_str(), double(bytes) / 1e6);
  timed_cycle(("apply 100k words" + mode).c_str(), *laptop, **target, key, "laptop");
  {
    auto guard = desk->lock();
    must(db::execute(**guard, "UPDATE words SET meaning = 'changed' WHERE id = 500"), "edit");
  }
  timed_cycle(("push one word" + mode).c_str(), *desk, **target, key, "desk");
  timed_cycle(("apply one word" + mode).c_str(), *laptop, **target, key, "laptop");
}

// `rounds` grades of each of the first `words` words, a minute apart.
void grade_words(db::DbState& state, int words, int rounds) {
  auto guard = state.lock();
  // Tens of thousands of grades are as many commits: without waiting for the disk, set-up
  // takes seconds rather than minutes. The timed runs below wait for it as the app does.
  must(db::execute(**guard, "PRAGMA synchronous = OFF"), "synchronous");
  std::int64_t at = 1'735'689'600;
  for (int round = 0; round < rounds; ++round) {
    for (std::int64_t id = 1; id <= words; ++id) {
      at += 60;
      if (!lumaquill::memory::grade_word(**guard, id, lumaquill::fsrs::Grade::good, at)) {
        std::exit(1);
      }
    }
  }
  must(db::execute(**guard, "PRAGMA synchronous = FULL"), "synchronous");
}

// A folder target in `dir`, and a store of `words` words each graded `rounds` times.
struct GradedDesk {
  std::unique_ptr<sync::Target> target;
  std::shared_ptr<db::DbState> desk;
};
GradedDesk graded_desk(const ScratchDir& dir, int words, int rounds) {
  const auto folder = dir.path() / "target";
  std::filesystem::create_directories(folder);
  auto target = sync::open_folder_target(folder);
  auto desk = open_store(dir.path() / "desk.db");
  import_words(*desk, words);
  grade_words(*desk, words, rounds);
  return {std::move(*target), desk};
}

void year_of_reviews() {
  ScratchDir dir("lumaquill-sync-bench");
  auto [target, desk] = graded_desk(dir, 5'000, 10);
  timed_cycle("push 5k words, 50k reviews", *desk, *target, std::nullopt, "desk");
  auto laptop = open_store(dir.path() / "laptop.db");
  timed_cycle("join: apply and replay 50k reviews", *laptop, *target, std::nullopt, "laptop");
}

// A backup of 20,000 words with 60,000 reviews restored while sync is on, wired as the app does.
void restore_with_sync() {
  ScratchDir dir("lumaquill-sync-bench");
  auto [target, desk] = graded_desk(dir, 20'000, 3);
  if (auto pushed = sync::run_cycle(*desk, *target, std::nullopt, "desk", now_ms()); !pushed) {
    std::cerr << "cycle: " << pushed.error().message << "\n";
    std::exit(1);
  }
  lumaquill::backup::BackupKeeper keeper(
      desk, lumaquill::schema::init, dir.path() / "backups", lumaquill::clock::system_clock(),
      lumaquill::backup::CopyPace{},
      lumaquill::backup::RestoreHook{sync::keep_sync_records, [](db::Connection& connection) {
                                       return sync::adopt_restored_content(connection, now_ms());
                                     }});
  auto copy = keeper.back_up_now();
  if (!copy) {
    std::cerr << "backup: " << copy.error().message << "\n";
    std::exit(1);
  }
  LockProbe probe(*desk);
  const auto start = Steady::now();
  must(keeper.restore(copy->file), "restore");
  const double ms = std::chrono::duration<double, std::milli>(Steady::now() - start).count();
  std::printf("%-34s %9.1f ms  longest lock wait %6.1f ms\n", "restore 20k words, 60k reviews", ms,
              probe.stop());
}

}  // namespace

int main(int argc, char** argv) {
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const auto wanted = [&](std::string_view run) {
    return argc < 2 || std::find(argv + 1, argv + argc, run) != argv + argc;
  };
  if (wanted("plain")) large_list(false);
  if (wanted("encrypted")) large_list(true);
  if (wanted("reviews")) year_of_reviews();
  if (wanted("restore")) restore_with_sync();
  return 0;
}
