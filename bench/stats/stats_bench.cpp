// Medians of the statistics' read over 100,000 words in 20 topics, 70,000 of them graded, and
// 100,000 reviews spread over the last year. Run:
//   stats_bench                    (medians of 9 repetitions)
// The target is at most 100 ms for the longest history (366 days).

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>

#include "db/db_state.h"
#include "fsrs/memory_state.h"
#include "memory/memory_store.h"
#include "schema/schema.h"
#include "scratch_dir.h"
#include "stats/stats_query.h"

namespace {

using lumaquill::bench::ScratchDir;
using lumaquill::db::Connection;

constexpr int word_count = 100'000;
constexpr int graded_count = 70'000;
constexpr int review_count = 100'000;
constexpr int topic_count = 20;
// Seconds in a day; every timestamp here is in Unix seconds.
constexpr std::int64_t day = 86'400;

// Accepts both SQLITE_OK (exec, prepare) and SQLITE_DONE (step of an insert), and prints the
// connection's last error before aborting.
void must(int status, sqlite3* handle) {
  if (status != SQLITE_OK && status != SQLITE_DONE) {
    std::cerr << sqlite3_errmsg(handle) << '\n';
    std::abort();
  }
}

sqlite3_stmt* prepare(sqlite3* handle, const char* sql) {
  sqlite3_stmt* statement = nullptr;
  must(sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr), handle);
  return statement;
}

void step_and_reset(sqlite3* handle, sqlite3_stmt* statement) {
  must(sqlite3_step(statement), handle);
  // The reset lets the statement be bound again for the next row.
  sqlite3_reset(statement);
}

struct GradedListFixture {
  // Members initialise in declaration order, so `dir` exists before `connection` opens a file in
  // it, and the connection is destroyed before the directory is removed.
  ScratchDir dir;
  Connection connection = open_store(dir.path() / "lumaquill.db");
  // Fixed once, so both the generated rows and every read measure days against the same moment.
  std::int64_t now = static_cast<std::int64_t>(std::time(nullptr));

  static Connection open_store(const std::filesystem::path& file) {
    auto connection = lumaquill::db::open(file);
    if (!connection || !lumaquill::schema::init(*connection)) std::abort();
    return std::move(*connection);
  }

  GradedListFixture() {
    sqlite3* handle = connection.get();
    must(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr), handle);
    sqlite3_stmt* topic = prepare(handle, "INSERT INTO topics (topic, is_active) VALUES (?1, ?2)");
    for (int t = 0; t < topic_count; ++t) {
      sqlite3_bind_text(topic, 1, ("topic " + std::to_string(t)).c_str(), -1, SQLITE_TRANSIENT);
      // Topics 0, 3, …, 18 are active: 7 of 20.
      sqlite3_bind_int(topic, 2, t % 3 == 0 ? 1 : 0);
      step_and_reset(handle, topic);
    }
    sqlite3_finalize(topic);
    sqlite3_stmt* word =
        prepare(handle, "INSERT INTO words (word, meaning, topic) VALUES (?1, 'meaning', ?2)");
    for (int i = 0; i < word_count; ++i) {
      sqlite3_bind_text(word, 1, ("word" + std::to_string(i)).c_str(), -1, SQLITE_TRANSIENT);
      // Word i goes to topic i % 20, so each topic holds 5,000 words.
      sqlite3_bind_text(word, 2, ("topic " + std::to_string(i % topic_count)).c_str(), -1,
                        SQLITE_TRANSIENT);
      step_and_reset(handle, word);
    }
    sqlite3_finalize(word);
    must(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);

    // The memory module creates its tables with the first grade; the rest are bulk rows.
    lumaquill::fsrs::MemoryState after;
    after.state = lumaquill::fsrs::State::learning;
    after.stability = 1;
    after.difficulty = 5;
    after.due = now;
    after.last_review = now - day;
    after.reps = 1;
    // Only this grade's table creation matters; its rows are deleted just below.
    if (!lumaquill::memory::record_grade(connection, 1, lumaquill::fsrs::Grade::good, {}, after)) {
      std::abort();
    }
    // The BEGIN opened here stays open until the COMMIT further down, so the bulk rows commit
    // once.
    must(sqlite3_exec(handle, "BEGIN; DELETE FROM word_memory; DELETE FROM word_reviews;", nullptr,
                      nullptr, nullptr),
         handle);
    sqlite3_stmt* memory =
        prepare(handle, "INSERT INTO word_memory VALUES (?1, ?2, ?3, 5.0, ?4, ?5, 3, 0, 0)");
    const char* const states[] = {"learning", "review", "review", "review", "relearning"};
    unsigned state = 12345;
    // Every call advances the one shared state, so the order of draws below fixes every value.
    const auto next = [&state] { return state = state * 1103515245u + 12345u; };
    for (int id = 1; id <= graded_count; ++id) {
      // Spreads due times from 30 days before now to 60 days after it.
      const std::int64_t due = now + static_cast<std::int64_t>(next() % (90 * day)) - 30 * day;
      sqlite3_bind_int(memory, 1, id);
      sqlite3_bind_text(memory, 2, states[next() % 5], -1, SQLITE_STATIC);
      // A value from 0.0 to 59.9 in steps of 0.1.
      sqlite3_bind_double(memory, 3, static_cast<double>(next() % 600) / 10.0);
      sqlite3_bind_int64(memory, 4, due);
      sqlite3_bind_int64(memory, 5, due - 10 * day);
      step_and_reset(handle, memory);
    }
    sqlite3_finalize(memory);
    sqlite3_stmt* review = prepare(handle,
                                   "INSERT INTO word_reviews (word_id, reviewed_at, grade, "
                                   "state_before) VALUES (?1, ?2, ?3, ?4)");
    const char* const grades[] = {"again", "hard", "good", "good", "easy"};
    // The log grows in time order, as grades are given.
    for (int i = 0; i < review_count; ++i) {
      // Reviews fall only on ids 1..70,000, the graded rows.
      sqlite3_bind_int(review, 1, static_cast<int>(next() % graded_count) + 1);
      // The step is 31,622,400 / 100,000 = 316 s after integer division. Review 99,999 therefore
      // lands 31,599,684 s after the start, about 6.3 hours before now.
      sqlite3_bind_int64(review, 2, now - 366 * day + i * (366 * day / review_count));
      sqlite3_bind_text(review, 3, grades[next() % 5], -1, SQLITE_STATIC);
      sqlite3_bind_text(review, 4, states[next() % 5], -1, SQLITE_STATIC);
      step_and_reset(handle, review);
    }
    sqlite3_finalize(review);
    // ANALYZE gives the query planner statistics for these rows before any read is timed.
    must(sqlite3_exec(handle, "COMMIT; ANALYZE;", nullptr, nullptr, nullptr), handle);
  }
};

GradedListFixture& graded_list() {
  // A function-local static is built once, on the first benchmark's call and outside its timed
  // loop, and then shared by all three arguments.
  static GradedListFixture fixture;
  return fixture;
}

void BM_ReadStats(benchmark::State& state) {
  auto& fixture = graded_list();
  const int days = static_cast<int>(state.range(0));
  for (auto _ : state) {
    auto stats = lumaquill::stats::read_stats(fixture.connection, days, fixture.now);
    if (!stats) {
      // After SkipWithError the loop must not continue, hence the return.
      state.SkipWithError(stats.error().message.c_str());
      return;
    }
    // Keeps the result in use so the read cannot be optimised away.
    benchmark::DoNotOptimize(stats->totals.words);
  }
}
// Times histories of 1, 84 and 366 days. UseRealTime reports wall time in milliseconds.
BENCHMARK(BM_ReadStats)->Arg(1)->Arg(84)->Arg(366)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
