// Medians of get_words over 100,000 words of one topic, next to the same statement run through
// the raw SQLite API in the same process, and add_word throughput, also into that topic with and
// without the word list's indexes (target: at most 1.2 times slower with them). Run:
//   db_bench                       (medians of 9 repetitions, randomly interleaved)
// The last lines print store/raw ratios of the medians; the target is at most 1.10.

#include <benchmark/benchmark.h>
#include <sqlite3.h>

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "db/db_state.h"
#include "db/words.h"
#include "median_reporter.h"
#include "schema/schema.h"
#include "scratch_dir.h"

namespace {

using lumaquill::bench::ScratchDir;
using lumaquill::db::Connection;
namespace models = lumaquill::models;

constexpr int word_count = 100'000;
constexpr std::int64_t topic_id = 1;
const char* const search_text = "12";  // about 5% of the generated words contain it
Connection open_store(const std::filesystem::path& file) {
  auto connection = lumaquill::db::open(file);
  if (!connection || !lumaquill::schema::init(*connection)) std::abort();
  return std::move(*connection);
}

void must(int status, sqlite3* handle) {
  if (status != SQLITE_OK && status != SQLITE_DONE) {
    std::cerr << sqlite3_errmsg(handle) << '\n';
    std::abort();
  }
}

// One topic with word_count words, filled in one transaction (the app would take hours with
// one autocommit insert per word).
struct WordListFixture {
  ScratchDir dir;
  Connection connection = open_store(dir.path() / "lumaquill.db");

  WordListFixture() {
    sqlite3* handle = connection.get();
    must(sqlite3_exec(handle, "BEGIN; INSERT INTO topics (topic, is_active) VALUES ('bulk', 1);",
                      nullptr, nullptr, nullptr),
         handle);
    sqlite3_stmt* insert = nullptr;
    must(sqlite3_prepare_v2(handle,
                            "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, 'bulk')", -1,
                            &insert, nullptr),
         handle);
    unsigned state = 12345;
    for (int i = 0; i < word_count; ++i) {
      state = state * 1103515245u + 12345u;
      const std::string word = "word" + std::to_string(state % 1'000'000);
      const std::string meaning = "meaning of " + word + " with a few more words";
      sqlite3_bind_text(insert, 1, word.c_str(), -1, SQLITE_TRANSIENT);
      sqlite3_bind_text(insert, 2, meaning.c_str(), -1, SQLITE_TRANSIENT);
      must(sqlite3_step(insert), handle);
      sqlite3_reset(insert);
    }
    sqlite3_finalize(insert);
    must(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr), handle);
  }
};

WordListFixture& word_list() {
  static WordListFixture fixture;
  return fixture;
}

std::optional<std::string> search_for(const benchmark::State& state) {
  if (state.range(0) == 0) return std::nullopt;
  return search_text;
}

void BM_GetWords_Store(benchmark::State& state) {
  auto& fixture = word_list();
  const models::GetWordsParams params{topic_id, "word", "asc", search_for(state)};
  std::size_t rows = 0;
  for (auto _ : state) {
    auto words = lumaquill::db::get_words_by_topic(fixture.connection, params);
    if (!words) std::abort();
    rows = words->size();
    benchmark::DoNotOptimize(words);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

std::string column_text(sqlite3_stmt* statement, int column) {
  const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, column));
  return std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
}

// The baseline: the same statement text, prepared per run and read into the same records, with
// nothing but the C API in between.
void BM_GetWords_Raw(benchmark::State& state) {
  auto& fixture = word_list();
  sqlite3* handle = fixture.connection.get();
  const std::string search = search_for(state).value_or("");
  const char* sql =
      "SELECT id, word, meaning, topic, times_shown, last_shown, created_at\n"
      "FROM words\n"
      "WHERE topic = (SELECT topic FROM topics WHERE id = ?1)\n"
      "AND word LIKE '%' || ?2 || '%'\n"
      "ORDER BY word ASC";
  std::size_t rows = 0;
  for (auto _ : state) {
    sqlite3_stmt* statement = nullptr;
    must(sqlite3_prepare_v2(handle, sql, -1, &statement, nullptr), handle);
    sqlite3_bind_int64(statement, 1, topic_id);
    sqlite3_bind_text(statement, 2, search.c_str(), static_cast<int>(search.size()), SQLITE_STATIC);
    std::vector<models::Word> words;
    while (sqlite3_step(statement) == SQLITE_ROW) {
      models::Word word;
      word.id = sqlite3_column_int64(statement, 0);
      word.word = column_text(statement, 1);
      word.meaning = column_text(statement, 2);
      word.topic = column_text(statement, 3);
      word.times_shown = sqlite3_column_int64(statement, 4);
      if (sqlite3_column_type(statement, 5) != SQLITE_NULL)
        word.last_shown = column_text(statement, 5);
      word.created_at = column_text(statement, 6);
      words.push_back(std::move(word));
    }
    sqlite3_finalize(statement);
    rows = words.size();
    benchmark::DoNotOptimize(words);
  }
  state.counters["rows"] = static_cast<double>(rows);
}

// Each call is two autocommit statements, so this measures the disk's sync rate as much as code.
void BM_AddWord(benchmark::State& state) {
  ScratchDir dir;
  Connection connection = open_store(dir.path() / "lumaquill.db");
  std::int64_t n = 0;
  for (auto _ : state) {
    if (!lumaquill::db::add_word(connection, "word" + std::to_string(n++), "meaning", "topic")) {
      std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// add_word into a topic of word_count words without (0) and with (1) the indexes that read the
// word list in parts, which every insert updates too. Each run fills a topic of its own, so the
// cases do not grow each other's table.
void BM_AddWordToBigTopic(benchmark::State& state) {
  WordListFixture fixture;
  if (state.range(0) == 0) {
    must(sqlite3_exec(fixture.connection.get(),
                      "DROP INDEX words_by_topic_and_word; DROP INDEX words_by_topic_and_meaning;",
                      nullptr, nullptr, nullptr),
         fixture.connection.get());
  }
  std::int64_t n = 0;
  for (auto _ : state) {
    if (!lumaquill::db::add_word(fixture.connection, "added" + std::to_string(n++), "meaning",
                                 "bulk")) {
      std::abort();
    }
  }
  state.SetItemsProcessed(state.iterations());
}

// Both sides of the comparison run the same cases.
void word_list_cases(benchmark::internal::Benchmark* cases) {
  cases->ArgName("search")
      ->Arg(0)
      ->Arg(1)
      ->Unit(benchmark::kMillisecond)
      ->Repetitions(9)
      ->ReportAggregatesOnly(true);
}

BENCHMARK(BM_GetWords_Store)->Apply(word_list_cases);
BENCHMARK(BM_GetWords_Raw)->Apply(word_list_cases);
BENCHMARK(BM_AddWord)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

BENCHMARK(BM_AddWordToBigTopic)
    ->ArgName("indexes")
    ->Arg(0)
    ->Arg(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Repetitions(5)
    ->ReportAggregatesOnly(true);

}  // namespace

int main(int argc, char** argv) {
  lumaquill::bench::initialize_interleaved(argc, argv);
  word_list();

  lumaquill::bench::MedianReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  for (const char* search : {"search:0", "search:1"}) {
    const auto store = reporter.medians.find(std::string("BM_GetWords_Store/") + search);
    const auto raw = reporter.medians.find(std::string("BM_GetWords_Raw/") + search);
    if (store == reporter.medians.end() || raw == reporter.medians.end()) continue;
    std::cout << "get_words " << search << " medians, store/raw: real " << store->second.real_ms
              << "/" << raw->second.real_ms
              << " ms = " << store->second.real_ms / raw->second.real_ms << ", cpu "
              << store->second.cpu_ms << "/" << raw->second.cpu_ms
              << " ms = " << store->second.cpu_ms / raw->second.cpu_ms << '\n';
  }
  const auto plain = reporter.medians.find("BM_AddWordToBigTopic/indexes:0");
  const auto indexed = reporter.medians.find("BM_AddWordToBigTopic/indexes:1");
  if (plain != reporter.medians.end() && indexed != reporter.medians.end()) {
    std::cout << "add_word into " << word_count
              << " words, medians, with/without the indexes: " << indexed->second.real_ms << "/"
              << plain->second.real_ms
              << " ms = " << indexed->second.real_ms / plain->second.real_ms << '\n';
  }
  benchmark::Shutdown();
}
