// search_words over a store of 100,000 words of many scripts:
//   build    the first search of a file without the index (an older file, a restored backup):
//            the one-off delay, rounds on fresh copies of the same file
//   queries  each query of a table (prefix, two words, a meaning match, CJK, no match), the
//            records written as JSON as the command answers them; p50 and p99 over all runs
//   add      db::add_word on the indexed file against the same file without the index,
//            interleaved; and the catch-up a search then does for that one word
// Run: search_bench [query rounds]   (default 200). Targets: p50 ≤ 10 ms, p99 ≤ 50 ms,
// add_word with the index ≤ 1.2 × without.

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands/command_row.h"
#include "db/db_state.h"
#include "db/words.h"
#include "schema/schema.h"
#include "scratch_dir.h"
#include "search/search_index.h"
#include "search/search_words.h"

namespace {

using lumaquill::bench::ScratchDir;
using Clock = std::chrono::steady_clock;
namespace db = lumaquill::db;
namespace search = lumaquill::search;

constexpr int word_count = 100'000;

// Made-up words from syllables, so that prefixes match as many words as in a real list; every
// tenth word Japanese, every seventh accented.
const std::array<const char*, 24> syllables = {"ka",  "ser", "lo", "mi", "tran", "qu",  "ve", "ro",
                                               "sta", "ne",  "bi", "do", "fle",  "gu",  "ha", "ju",
                                               "pe",  "ri",  "su", "to", "va",   "wen", "xi", "zo"};
const std::array<const char*, 12> kanji = {"日", "本", "語", "学", "生", "先",
                                           "時", "間", "水", "火", "山", "川"};

struct Generator {
  unsigned state = 12345;
  unsigned next(unsigned bound) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % bound;
  }
  std::string latin_word() {
    std::string word;
    for (unsigned i = 0, n = 2 + next(3); i < n; ++i) word += syllables[next(syllables.size())];
    return word;
  }
  std::string japanese_word() {
    std::string word;
    for (unsigned i = 0, n = 2 + next(3); i < n; ++i) word += kanji[next(kanji.size())];
    return word;
  }
};

void must(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << what << '\n';
    std::abort();
  }
}

db::Connection open_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  must(connection && lumaquill::schema::init(*connection), "open " + file.string());
  return std::move(*connection);
}

// Meanings like glosses: "to", "a" or "the", then four to six words from a vocabulary of a few
// thousand, the first words of it far more common than the last.
std::string meaning_of(Generator& generator, const std::vector<std::string>& vocabulary) {
  const std::array<const char*, 3> openings = {"to", "a", "the"};
  std::string meaning = openings[generator.next(openings.size())];
  for (unsigned i = 0, n = 4 + generator.next(3); i < n; ++i) {
    if (!meaning.empty()) meaning += ' ';
    const auto bound = static_cast<unsigned>(vocabulary.size());
    meaning += vocabulary[generator.next(generator.next(bound) + 1)];
  }
  return meaning;
}

void make_store(const std::filesystem::path& file) {
  auto connection = open_store(file);
  sqlite3* handle = connection.get();
  must(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, "begin");
  sqlite3_stmt* insert = nullptr;
  must(sqlite3_prepare_v2(handle, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)",
                          -1, &insert, nullptr) == SQLITE_OK,
       "prepare");
  Generator generator;
  std::vector<std::string> vocabulary = {"of", "and", "in"};
  while (vocabulary.size() < 4000) vocabulary.push_back(generator.latin_word());
  for (int i = 0; i < word_count; ++i) {
    std::string word = i % 10 == 0 ? generator.japanese_word() : generator.latin_word();
    if (i % 7 == 0) word += "é";
    const std::string meaning = meaning_of(generator, vocabulary);
    const std::string topic = "topic " + std::to_string(generator.next(40));
    sqlite3_bind_text(insert, 1, word.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, meaning.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, topic.c_str(), -1, SQLITE_TRANSIENT);
    must(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  must(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, "commit");
}

// The thread's CPU time in ms: on a loaded machine it shows what a search costs by itself.
double cpu_ms() {
  timespec now{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double since_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

// Runs one search as the command does, up to the answer's text; the number of records found.
std::size_t run_search(db::Connection& connection, const std::string& query) {
  auto found = search::search_words(connection, query, 50);
  must(static_cast<bool>(found), "search " + query);
  const std::string answer = lumaquill::commands::as_json(*found).dump();
  return found->size();
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  ScratchDir scratch("lumaquill-search-bench");
  const auto plain = scratch.path() / "plain.db";
  make_store(plain);
  std::cout << "store: " << word_count << " words, " << std::filesystem::file_size(plain) / 1024
            << " KiB without the index\n";

  std::vector<double> builds;
  std::vector<double> build_cpu;
  for (int round = 0; round < 3; ++round) {
    const auto copy = scratch.path() / ("build-" + std::to_string(round) + ".db");
    std::filesystem::copy_file(plain, copy);
    auto connection = open_store(copy);
    const auto start = Clock::now();
    const double cpu_start = cpu_ms();
    must(static_cast<bool>(search::bring_index_up_to_date(connection)), "build");
    builds.push_back(since_ms(start));
    build_cpu.push_back(cpu_ms() - cpu_start);
  }
  const auto indexed = scratch.path() / "build-0.db";
  std::cout << "build (first search of an unindexed file): median " << percentile(builds, 0.5)
            << " ms (CPU " << percentile(build_cpu, 0.5) << " ms) over " << builds.size()
            << " rounds; file with the index " << std::filesystem::file_size(indexed) / 1024
            << " KiB\n";

  const std::vector<std::pair<std::string, std::string>> queries = {
      {"prefix", "ser"},
      {"one letter", "k"},
      {"two words", "kalo ser"},
      {"meaning", "the rosta"},
      {"meaning, common word", "the"},
      {"CJK", "本語"},
      {"CJK one character", "語"},
      {"accented", "STAE"},
      {"no match", "xylophone"},
  };
  auto connection = open_store(indexed);
  std::vector<double> all;
  for (const auto& [name, query] : queries) run_search(connection, query);  // warm the cache
  std::vector<std::vector<double>> per_query(queries.size());
  std::vector<std::vector<double>> per_query_cpu(queries.size());
  std::vector<double> all_cpu;
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < queries.size(); ++i) {
      const auto start = Clock::now();
      const double cpu_start = cpu_ms();
      run_search(connection, queries[i].second);
      per_query_cpu[i].push_back(cpu_ms() - cpu_start);
      per_query[i].push_back(since_ms(start));
      all.push_back(per_query[i].back());
      all_cpu.push_back(per_query_cpu[i].back());
    }
  }
  for (std::size_t i = 0; i < queries.size(); ++i) {
    std::cout << "query " << queries[i].first << " \"" << queries[i].second << "\" ("
              << run_search(connection, queries[i].second) << " found): p50 "
              << percentile(per_query[i], 0.5) << " ms, p99 " << percentile(per_query[i], 0.99)
              << " ms; CPU p50 " << percentile(per_query_cpu[i], 0.5) << " ms, p99 "
              << percentile(per_query_cpu[i], 0.99) << " ms\n";
  }
  std::cout << "all queries: p50 " << percentile(all, 0.5) << " ms, p99 " << percentile(all, 0.99)
            << " ms; CPU p50 " << percentile(all_cpu, 0.5) << " ms, p99 "
            << percentile(all_cpu, 0.99) << " ms over " << all.size() << " searches\n";

  // add_word with and without the index, interleaved on two copies of the same words.
  auto without = open_store(plain);
  std::vector<double> add_plain;
  std::vector<double> add_indexed;
  std::vector<double> catch_up;
  std::vector<double> add_plain_cpu;
  std::vector<double> add_indexed_cpu;
  for (int i = 0; i < 200; ++i) {
    const std::string word = "added" + std::to_string(i);
    add_plain_cpu.push_back(-cpu_ms());
    auto start = Clock::now();
    must(static_cast<bool>(db::add_word(without, word, "a new meaning", "topic 1")), "add");
    add_plain.push_back(since_ms(start));
    add_plain_cpu.back() += cpu_ms();
    add_indexed_cpu.push_back(-cpu_ms());
    start = Clock::now();
    must(static_cast<bool>(db::add_word(connection, word, "a new meaning", "topic 1")), "add");
    add_indexed.push_back(since_ms(start));
    add_indexed_cpu.back() += cpu_ms();
    start = Clock::now();
    must(static_cast<bool>(search::bring_index_up_to_date(connection)), "catch up");
    catch_up.push_back(since_ms(start));
  }
  const double plain_median = percentile(add_plain, 0.5);
  const double indexed_median = percentile(add_indexed, 0.5);
  std::cout << "add_word: median " << plain_median << " ms without the index, " << indexed_median
            << " ms with it (ratio " << indexed_median / plain_median << "); CPU "
            << percentile(add_plain_cpu, 0.5) << " ms and " << percentile(add_indexed_cpu, 0.5)
            << " ms (ratio " << percentile(add_indexed_cpu, 0.5) / percentile(add_plain_cpu, 0.5)
            << "); the next search's catch-up for it: median " << percentile(catch_up, 0.5)
            << " ms\n";
}
