// Importing 100,000 rows into a fresh store file, three ways, in interleaved rounds:
//   raw      the rows inserted through the SQLite API in one transaction (the floor)
//   import   transfer::import_words on the decoded rows (duplicate check, topics, one transaction)
//   command  what the import_words command does from its JSON text: parse, strict decode,
//            trim, import (the dispatcher and the web channel around it excluded)
// Run: import_bench [rounds]   (default 7). Prints the medians of wall and CPU time and the
// ratios import/raw and command/raw of each.
// Targets: command ≤ 1.5 s, import ≤ 1.5 × raw.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/arguments.h"
#include "db/db_state.h"
#include "schema/schema.h"
#include "scratch_dir.h"
#include "transfer/import_words.h"

namespace {

using lumaquill::bench::ScratchDir;
using Clock = std::chrono::steady_clock;
namespace models = lumaquill::models;
namespace db = lumaquill::db;

constexpr int row_count = 100'000;

// Rows like a real list: a few dozen topics, words and meanings of a few words each.
std::vector<models::NewWord> make_rows() {
  std::vector<models::NewWord> rows;
  unsigned state = 12345;
  for (int i = 0; i < row_count; ++i) {
    state = state * 1103515245u + 12345u;
    rows.push_back({"word " + std::to_string(i) + " " + std::to_string(state % 1000),
                    "the meaning of word " + std::to_string(i) + ", in a few words",
                    "topic " + std::to_string(state % 40)});
  }
  return rows;
}

db::Connection fresh_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  if (!connection || !lumaquill::schema::init(*connection)) std::abort();
  return std::move(*connection);
}

void must(bool ok, sqlite3* handle) {
  if (!ok) {
    std::cerr << sqlite3_errmsg(handle) << '\n';
    std::abort();
  }
}

void raw_insert(db::Connection& connection, const std::vector<models::NewWord>& rows) {
  sqlite3* handle = connection.get();
  must(sqlite3_exec(handle, "BEGIN", nullptr, nullptr, nullptr) == SQLITE_OK, handle);
  sqlite3_stmt* insert = nullptr;
  must(sqlite3_prepare_v2(handle, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)",
                          -1, &insert, nullptr) == SQLITE_OK,
       handle);
  for (const auto& row : rows) {
    sqlite3_bind_text(insert, 1, row.word.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, row.meaning.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, row.topic.c_str(), -1, SQLITE_TRANSIENT);
    must(sqlite3_step(insert) == SQLITE_DONE, handle);
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  must(sqlite3_exec(handle, "COMMIT", nullptr, nullptr, nullptr) == SQLITE_OK, handle);
}

// Wall time, and the process's CPU time, which depends less on what else the machine runs.
struct Taken {
  double wall;
  double cpu;
};

class Stopwatch {
 public:
  Taken taken() const {
    return {std::chrono::duration<double>(Clock::now() - wall_).count(),
            static_cast<double>(std::clock() - cpu_) / CLOCKS_PER_SEC};
  }

 private:
  Clock::time_point wall_ = Clock::now();
  std::clock_t cpu_ = std::clock();
};

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
  const auto rows = make_rows();
  nlohmann::json wire = nlohmann::json::array();
  for (const auto& row : rows) {
    wire.push_back({{"word", row.word}, {"meaning", row.meaning}, {"topic", row.topic}});
  }
  const std::string args = nlohmann::json{{"rows", wire}}.dump();

  std::map<std::string, std::vector<double>> wall;
  std::map<std::string, std::vector<double>> cpu;
  const std::map<std::string, std::function<Taken()>> ways = {
      {"raw",
       [&] {
         ScratchDir scratch("lumaquill-import-bench");
         auto connection = fresh_store(scratch.path() / "lumaquill.db");
         const Stopwatch stopwatch;
         raw_insert(connection, rows);
         return stopwatch.taken();
       }},
      {"import",
       [&] {
         ScratchDir scratch("lumaquill-import-bench");
         auto connection = fresh_store(scratch.path() / "lumaquill.db");
         const Stopwatch stopwatch;
         if (!lumaquill::transfer::import_words(connection, rows)) std::abort();
         return stopwatch.taken();
       }},
      {"command",
       [&] {
         ScratchDir scratch("lumaquill-import-bench");
         auto connection = fresh_store(scratch.path() / "lumaquill.db");
         const Stopwatch stopwatch;
         auto call = lumaquill::commands::Arguments::parse("import_words", args);
         if (!call) std::abort();
         auto decoded = call->new_words("rows");
         if (!decoded) std::abort();
         auto tidy = lumaquill::transfer::tidy_rows(std::move(*decoded));
         if (!tidy || !lumaquill::transfer::import_words(connection, *tidy)) std::abort();
         return stopwatch.taken();
       }},
  };
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [name, run] : ways) {
      const Taken taken = run();
      wall[name].push_back(taken.wall);
      cpu[name].push_back(taken.cpu);
    }
  }

  for (const auto& [label, times] : {std::pair{"wall", &wall}, std::pair{"cpu", &cpu}}) {
    std::map<std::string, double> medians;
    for (const auto& [name, values] : *times) {
      medians[name] = median(values);
      std::cout << label << ' ' << name << ": median " << medians[name] * 1000 << " ms over "
                << values.size() << " rounds (" << row_count << " rows)\n";
    }
    std::cout << label << " import/raw " << medians["import"] / medians["raw"] << ", command/raw "
              << medians["command"] / medians["raw"] << '\n';
  }
}
