// Costs of keeping 100,000 words safe, on a real file:
//   - PRAGMA quick_check at start (median of 5 fresh connections) beside PRAGMA integrity_check;
//   - a backup through BackupKeeper (total time), and how long commands wait meanwhile: a probe
//     thread takes the lock, or calls a command (get_settings, add_word), every 2 ms and records
//     each call's time from asking to answer, during backups and, as the baseline, without one.
//     The lock probe is the delay itself; add_word's own fsync varies by tens of ms here;
//   - list_backups and a restore (which holds the lock for its whole length, by design).
// Run: lumaquill_bench_backup [rounds]   (default 3 backups per probe command)

#include <sqlite3.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "backup/backup_keeper.h"
#include "backup/database_copy.h"
#include "db/db_state.h"
#include "schema/schema.h"
#include "scratch_dir.h"
#include "settings/settings.h"
#include "vocabulary/vocabulary.h"

namespace {

using namespace std::chrono;
using namespace lumaquill;
using bench::ScratchDir;
using Millis = duration<double, std::milli>;

constexpr int word_count = 100'000;

class WallClock : public clock::Clock {
 public:
  clock::TimePoint now() const override { return system_clock::now() + offset; }
  // Each backup gets its own second, so none replaces another.
  seconds offset{0};
};

db::Connection filled_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  if (!connection || !schema::init(*connection)) std::abort();
  const std::string fill =
      "BEGIN; INSERT INTO topics (topic, is_active) VALUES ('bulk', 1);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < " +
      std::to_string(word_count) +
      ") INSERT INTO words (word, meaning, topic) SELECT 'word' || i, "
      "'meaning of word ' || i || ' with a few more words', 'bulk' FROM n; COMMIT;";
  if (sqlite3_exec(connection->get(), fill.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    std::abort();
  }
  return std::move(*connection);
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, std::size_t(p * double(values.size())))];
}

template <typename Work>
double time_ms(Work&& work) {
  const auto start = steady_clock::now();
  work();
  return Millis(steady_clock::now() - start).count();
}

// Calls `command` every 2 ms until `stop`, recording each call's time from asking to answer.
template <typename Command>
std::vector<double> probe_while(std::atomic<bool>& stop, Command&& command) {
  std::vector<double> waits;
  while (!stop) {
    waits.push_back(time_ms(command));
    std::this_thread::sleep_for(milliseconds(2));
  }
  return waits;
}

void report_waits(const char* what, const std::vector<double>& waits) {
  std::printf("  %-34s calls %5zu  p50 %6.3f ms  p99 %6.3f ms  max %6.3f ms\n", what, waits.size(),
              median(waits), percentile(waits, 0.99),
              *std::max_element(waits.begin(), waits.end()));
}

}  // namespace

int main(int argc, char* argv[]) {
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 3;
  ScratchDir dir("lumaquill-backup");
  const auto file = dir.path() / "lumaquill.db";
  auto db = std::make_shared<db::DbState>(filled_store(file));
  std::printf("database: %d words, %.1f MiB\n", word_count,
              double(std::filesystem::file_size(file)) / (1024 * 1024));

  std::vector<double> quick, full;
  for (int i = 0; i < 5; ++i) {
    auto fresh = db::open(file);
    quick.push_back(time_ms([&] { (void)backup::check_integrity(*fresh, "quick_check"); }));
    auto other = db::open(file);
    full.push_back(time_ms([&] { (void)backup::check_integrity(*other, "integrity_check"); }));
  }
  std::printf("PRAGMA quick_check at start: median %.1f ms (integrity_check %.1f ms)\n",
              median(quick), median(full));

  auto clock = std::make_shared<WallClock>();
  backup::BackupKeeper keeper(db, schema::init, dir.path() / "backups", clock);
  int word_number = 0;
  const std::vector<std::pair<const char*, std::function<void()>>> commands = {
      {"taking the lock", [&] { (void)db->lock(); }},
      {"get_settings", [&] { (void)settings::get_settings(*db); }},
      {"add_word", [&] {
         (void)vocabulary::add_word(*db, "probe" + std::to_string(++word_number), "m", "probe");
       }}};

  for (const auto& [name, command] : commands) {
    std::atomic<bool> stop = false;
    std::vector<double> baseline;
    std::thread idle([&] { baseline = probe_while(stop, command); });
    std::this_thread::sleep_for(seconds(1));
    stop = true;
    idle.join();

    std::vector<double> totals, during;
    for (int round = 0; round < rounds; ++round) {
      clock->offset += seconds(1);
      stop = false;
      std::vector<double> waits;
      std::thread probe([&] { waits = probe_while(stop, command); });
      std::this_thread::sleep_for(milliseconds(50));
      totals.push_back(time_ms([&] {
        if (!keeper.back_up_now()) std::abort();
      }));
      stop = true;
      probe.join();
      during.insert(during.end(), waits.begin(), waits.end());
    }
    std::printf(
        "%s while backing up (backup incl. integrity check: median %.0f ms, max %.0f ms):\n", name,
        median(totals), *std::max_element(totals.begin(), totals.end()));
    report_waits("without a backup", baseline);
    report_waits("during backups", during);
  }

  std::printf("list_backups (%zu copies): %.1f ms\n", keeper.list()->size(),
              time_ms([&] { (void)keeper.list(); }));
  const auto newest = keeper.list()->front().file;
  clock->offset += seconds(1);
  std::printf("restore_backup (incl. the copy before it): %.0f ms\n",
              time_ms([&] { (void)keeper.restore(newest); }));
  std::vector<double> restore_only;
  for (int i = 0; i < 3; ++i) {
    auto guard = db->lock();
    restore_only.push_back(
        time_ms([&] { (void)backup::restore_into(**guard, dir.path() / "backups" / newest); }));
  }
  std::printf("restore step under the lock alone: median %.0f ms\n", median(restore_only));
}
