// Medians of the due-order query that a "due" reminder runs, over 100,000 words of switched-on
// topics, half of them graded, next to the query of a "uniform" reminder on the same file. Run:
//   due_pick_bench                 (medians of 9 repetitions, randomly interleaved)
// The last line prints the due/uniform ratio of the medians. A reminder comes once a minute at
// the most, so the figure to watch is the due pick's own time.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "db/db_state.h"
#include "db/words.h"
#include "fsrs/memory_state.h"
#include "median_reporter.h"
#include "memory/due_order.h"
#include "memory/grading.h"
#include "schema/schema.h"
#include "scratch_dir.h"

namespace {

using lumaquill::bench::ScratchDir;
using lumaquill::db::Connection;

constexpr int word_count = 100'000;
constexpr std::int64_t day = 86400;

void must(int status, sqlite3* handle) {
  if (status != SQLITE_OK && status != SQLITE_DONE) {
    std::cerr << sqlite3_errmsg(handle) << '\n';
    std::abort();
  }
}

// One switched-on topic of word_count words; every other word has a memory with a stability of
// 0.1 to 100 days, reviewed up to 200 days ago and due a stability later, so a part is overdue.
Connection open_store(const std::filesystem::path& file) {
  auto connection = lumaquill::db::open(file);
  if (!connection || !lumaquill::schema::init(*connection)) std::abort();
  return std::move(*connection);
}

struct GradedWordsFixture {
  ScratchDir dir;
  Connection connection = open_store(dir.path() / "lumaquill.db");
  const std::int64_t now = lumaquill::clock::utc_seconds(*lumaquill::clock::system_clock());

  GradedWordsFixture() {
    sqlite3* handle = connection.get();
    if (!lumaquill::db::add_word(connection, "first", "meaning", "bulk")) std::abort();
    // The first word is graded through the app's own code, the others in bulk below.
    if (!lumaquill::memory::grade_word(connection, 1, lumaquill::fsrs::Grade::good, now)) {
      std::abort();
    }
    must(sqlite3_exec(handle, "BEGIN; UPDATE topics SET is_active = 1;", nullptr, nullptr, nullptr),
         handle);
    sqlite3_stmt* word = nullptr;
    must(sqlite3_prepare_v2(
             handle, "INSERT INTO words (word, meaning, topic) VALUES (?1, 'meaning', 'bulk')", -1,
             &word, nullptr),
         handle);
    sqlite3_stmt* memory = nullptr;
    must(sqlite3_prepare_v2(handle,
                            "INSERT INTO word_memory (word_id, state, stability, difficulty, due, "
                            "last_review, reps, lapses, learning_step) "
                            "VALUES (?1, 'review', ?2, 5, ?3, ?4, 3, 0, 0)",
                            -1, &memory, nullptr),
         handle);
    unsigned state = 12345;
    for (int i = 1; i < word_count; ++i) {
      state = state * 1103515245u + 12345u;
      const std::string text = "word" + std::to_string(i);
      sqlite3_bind_text(word, 1, text.c_str(), -1, SQLITE_TRANSIENT);
      must(sqlite3_step(word), handle);
      sqlite3_reset(word);
      if (i % 2 == 1) continue;
      const double stability = 0.1 + (state % 1000) / 10.0;
      const std::int64_t last_review = now - static_cast<std::int64_t>(state % 200) * day;
      sqlite3_bind_int64(memory, 1, sqlite3_last_insert_rowid(handle));
      sqlite3_bind_double(memory, 2, stability);
      sqlite3_bind_int64(memory, 3, last_review + static_cast<std::int64_t>(stability * day));
      sqlite3_bind_int64(memory, 4, last_review);
      must(sqlite3_step(memory), handle);
      sqlite3_reset(memory);
    }
    sqlite3_finalize(word);
    sqlite3_finalize(memory);
    must(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);
  }
};

GradedWordsFixture& graded_words() {
  static GradedWordsFixture fixture;
  return fixture;
}

// The query of a "due" reminder: the first two words in due order (the second in case the first
// was the previous reminder's).
void BM_DuePick(benchmark::State& state) {
  auto& fixture = graded_words();
  for (auto _ : state) {
    auto words = lumaquill::memory::words_in_due_order(fixture.connection, fixture.now,
                                                       lumaquill::memory::NotYetDue::last, 2);
    if (!words || words->size() != 2) std::abort();
    benchmark::DoNotOptimize(words);
  }
}

// The baseline: the query of a "uniform" reminder on the same file.
void BM_UniformPick(benchmark::State& state) {
  auto& fixture = graded_words();
  for (auto _ : state) {
    auto word = lumaquill::db::get_random_word(fixture.connection);
    if (!word || !word->has_value()) std::abort();
    benchmark::DoNotOptimize(word);
  }
}

void pick_cases(benchmark::internal::Benchmark* cases) {
  cases->Unit(benchmark::kMillisecond)->Repetitions(9)->ReportAggregatesOnly(true);
}

BENCHMARK(BM_DuePick)->Apply(pick_cases);
BENCHMARK(BM_UniformPick)->Apply(pick_cases);

}  // namespace

int main(int argc, char** argv) {
  lumaquill::bench::initialize_interleaved(argc, argv);
  graded_words();

  lumaquill::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  const auto due = reporter.medians.find("BM_DuePick");
  const auto uniform = reporter.medians.find("BM_UniformPick");
  if (due != reporter.medians.end() && uniform != reporter.medians.end()) {
    std::cout << "pick medians, due/uniform: real " << due->second.real_ms << "/"
              << uniform->second.real_ms
              << " ms = " << due->second.real_ms / uniform->second.real_ms << '\n';
  }
  benchmark::Shutdown();
}
