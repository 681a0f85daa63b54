// A topic of 100,000 words read as its page reads it (word_pages::read_words_page, 100 rows at a
// time, with the whole list's length), through the core alone:
//   open     the first rows of the topic, by word and by meaning, and the last rows
//   search   the first rows of a search in the topic, as the page asks after its debounce, for
//            texts that match many words, a few and none
// p50 and p99 over `rounds` runs each, wall and the thread's CPU time. Target: each ≤ 150 ms less
// the page's own work, so that click → first rows and a search → its rows stay within 150 ms.
// Run: topic_page_bench [rounds]   (default 50)

#include <cstdlib>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "db/statement.h"
#include "models/get_words_params.h"
#include "scratch_dir.h"
#include "word_pages/words_page.h"
#include "word_store.h"

namespace {

using namespace lumaquill::bench;
namespace db = lumaquill::db;
namespace models = lumaquill::models;
namespace word_pages = lumaquill::word_pages;

constexpr int word_count = 100'000;
constexpr std::int64_t rows_per_page = 100;

struct PageRead {
  std::string name;
  std::string sort_field;
  std::string sort_direction;
  std::optional<std::string> search;
  std::int64_t offset = 0;
};

std::int64_t topic_id(db::Connection& connection, const std::string& topic) {
  auto statement = db::prepare_bound(connection, "SELECT id FROM topics WHERE topic = ?1", topic);
  must(statement && statement->step() && statement->integer(0), "topic id");
  return *statement->integer(0);
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 50;
  std::cout << load_average() << '\n';
  ScratchDir scratch("lumaquill-topic-page-bench");
  const auto file = scratch.path() / "one-topic.db";
  const std::string topic = "every word";
  add_words(file, word_count, 12345, topic);
  auto connection = open_store(file);
  const std::int64_t id = topic_id(connection, topic);

  const std::vector<PageRead> reads = {
      {"open, by word", "word", "asc", std::nullopt, 0},
      {"open, by meaning descending", "meaning", "desc", std::nullopt, 0},
      {"last rows, by word", "word", "asc", std::nullopt, word_count - rows_per_page},
      {"search \"k\"", "word", "asc", "k", 0},
      {"search \"ser\"", "word", "asc", "ser", 0},
      {"search \"serka\", by meaning", "meaning", "asc", "serka", 0},
      {"search \"word-01234\" (none)", "word", "asc", "word-01234", 0},
  };
  for (const auto& read : reads) {
    const models::GetWordsParams params{id, read.sort_field, read.sort_direction, read.search};
    const word_pages::PageBounds bounds{read.offset, rows_per_page};
    std::vector<double> wall;
    std::vector<double> cpu;
    std::int64_t total = 0;
    for (int round = 0; round <= rounds; ++round) {  // the first warms the cache
      const auto start = Clock::now();
      const double cpu_start = cpu_ms();
      auto page = word_pages::read_words_page(connection, params, bounds);
      must(static_cast<bool>(page), "read " + read.name);
      const std::string answer = word_pages::to_json(*page).dump();
      if (round == 0) {
        total = page->total;
        continue;
      }
      cpu.push_back(cpu_ms() - cpu_start);
      wall.push_back(since_ms(start));
    }
    std::cout << read.name << " (" << total << " in the list): " << p50_p99(wall, cpu) << '\n';
  }
  std::cout << load_average() << '\n';
}
