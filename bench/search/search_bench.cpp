// search_words over a store of 100,000 words of many scripts:
//   build    the first search of a file without the index (an older file, a restored backup):
//            the one-off delay, rounds on fresh copies of the same file
//   queries  each query of a table (prefix, two words, a meaning match, CJK, no match), the
//            records written as JSON as the command answers them; p50 and p99 over all runs
//   add      db::add_word on the indexed file against the same file without the index,
//            interleaved; the catch-up a search then does for that one word, and that search
//            ("the") as a whole, which reads the rows' sizes again after any change
//   fold     after 100,000 more words written at once (an import), the next search's catch-up in
//            turns as the command runs it: each turn's hold of the lock, and the longest wait of
//            another thread (a reminder) that takes the lock every 5 ms meanwhile
// Run: search_bench [query rounds]   (default 200). Targets: p50 ≤ 10 ms, p99 ≤ 50 ms,
// add_word with the index ≤ 1.2 × without, every hold of the lock while folding ≤ 50 ms.

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <iostream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "commands/command_row.h"
#include "db/db_state.h"
#include "db/words.h"
#include "scratch_dir.h"
#include "search/index_turns.h"
#include "search/search_index.h"
#include "search/search_words.h"
#include "word_store.h"

namespace {

using namespace lumaquill::bench;
namespace db = lumaquill::db;
namespace search = lumaquill::search;

constexpr int word_count = 100'000;

// Runs one search as the command does, up to the answer's text; the number of records found.
std::size_t run_search(db::Connection& connection, const std::string& query) {
  auto found = search::search_words(connection, query, 50);
  must(static_cast<bool>(found), "search " + query);
  const std::string answer = lumaquill::commands::as_json(*found).dump();
  return found->size();
}

// 100,000 more words written at once to an indexed store, then the catch-up in turns as the search
// command runs it, while another thread takes the lock every 5 ms as the scheduler would.
void fold_after_import(const std::filesystem::path& indexed) {
  add_words(indexed, word_count, 54321);
  db::DbState state(open_store(indexed));
  std::atomic<bool> folding = true;
  std::vector<double> waits;
  std::thread reminder([&] {
    while (folding) {
      const auto start = Clock::now();
      must(static_cast<bool>(state.lock()), "lock");
      waits.push_back(since_ms(start));
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
  });
  std::vector<double> holds;
  const auto start = Clock::now();
  auto turn_start = start;
  const auto caught_up = search::catch_up_in_turns(state, [&] {
    holds.push_back(since_ms(turn_start));
    turn_start = Clock::now() + std::chrono::milliseconds(1);  // the pause after the callback
  });
  holds.push_back(since_ms(turn_start));
  const double total = since_ms(start);
  folding = false;
  reminder.join();
  must(static_cast<bool>(caught_up), "catch up in turns");
  std::cout << "fold after importing " << word_count << " words: " << holds.size() << " turns of "
            << search::words_per_turn << " words in " << total << " ms; a turn's hold of the lock: p50 "
            << percentile(holds, 0.5) << " ms, longest " << percentile(holds, 1.0)
            << " ms; another thread's wait for the lock (" << waits.size() << " takes): p50 "
            << percentile(waits, 0.5) << " ms, longest " << percentile(waits, 1.0) << " ms\n";
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
  std::cout << load_average() << '\n';
  ScratchDir scratch("lumaquill-search-bench");
  const auto plain = scratch.path() / "plain.db";
  add_words(plain, word_count);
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
              << run_search(connection, queries[i].second)
              << " found): " << p50_p99(per_query[i], per_query_cpu[i]) << '\n';
  }
  std::cout << "all queries: " << p50_p99(all, all_cpu) << " over " << all.size()
            << " searches\n";

  // add_word with and without the index, interleaved on two copies of the same words.
  auto without = open_store(plain);
  std::vector<double> add_plain;
  std::vector<double> add_indexed;
  std::vector<double> catch_up;
  std::vector<double> search_after;
  std::vector<double> search_after_cpu;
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
    start = Clock::now();
    const double cpu_start = cpu_ms();
    run_search(connection, "the");
    search_after_cpu.push_back(cpu_ms() - cpu_start);
    search_after.push_back(since_ms(start));
  }
  const double plain_median = percentile(add_plain, 0.5);
  const double indexed_median = percentile(add_indexed, 0.5);
  std::cout << "add_word: median " << plain_median << " ms without the index, " << indexed_median
            << " ms with it (ratio " << indexed_median / plain_median << "); CPU "
            << percentile(add_plain_cpu, 0.5) << " ms and " << percentile(add_indexed_cpu, 0.5)
            << " ms (ratio " << percentile(add_indexed_cpu, 0.5) / percentile(add_plain_cpu, 0.5)
            << "); the next search's catch-up for it: median " << percentile(catch_up, 0.5)
            << " ms; then the search \"the\": " << p50_p99(search_after, search_after_cpu) << '\n';

  fold_after_import(scratch.path() / "build-1.db");
  std::cout << load_average() << '\n';
}
