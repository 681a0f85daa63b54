// Importing 100,000 rows into a fresh store file, three ways, in interleaved rounds:
//   raw      the rows inserted through the SQLite API in one transaction (the floor)
//   import   transfer::import_words on the decoded rows (duplicate check, topics, one transaction)
//   command  what the import_words command does from its JSON text: parse, strict decode,
//            trim, import (the dispatcher and the web channel around it excluded)
// Run: import_bench [rounds]   (default 7). Prints the medians and import/raw, command/raw.
// Targets: command ≤ 1.5 s, import ≤ 1.5 × raw.

#include <sqlite3.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/arguments.h"
#include "db/db_state.h"
#include "transfer/import_words.h"

namespace {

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

class ScratchFile {
 public:
  ScratchFile() {
    std::string pattern =
        (std::filesystem::temp_directory_path() / "lumaquill-import-bench-XXXXXX").string();
    if (mkdtemp(pattern.data()) == nullptr) std::abort();
    dir_ = pattern;
  }
  ScratchFile(const ScratchFile&) = delete;
  ScratchFile& operator=(const ScratchFile&) = delete;
  ~ScratchFile() { std::filesystem::remove_all(dir_); }
  std::filesystem::path file() const { return dir_ / "lumaquill.db"; }

 private:
  std::filesystem::path dir_;
};

db::Connection fresh_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  if (!connection || !db::init(*connection)) std::abort();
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

double seconds_since(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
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

  std::map<std::string, std::vector<double>> times;
  const std::map<std::string, std::function<double()>> ways = {
      {"raw",
       [&] {
         ScratchFile scratch;
         auto connection = fresh_store(scratch.file());
         const auto start = Clock::now();
         raw_insert(connection, rows);
         return seconds_since(start);
       }},
      {"import",
       [&] {
         ScratchFile scratch;
         auto connection = fresh_store(scratch.file());
         const auto start = Clock::now();
         if (!lumaquill::transfer::import_words(connection, rows)) std::abort();
         return seconds_since(start);
       }},
      {"command",
       [&] {
         ScratchFile scratch;
         auto connection = fresh_store(scratch.file());
         const auto start = Clock::now();
         auto call = lumaquill::commands::Arguments::parse("import_words", args);
         if (!call) std::abort();
         auto decoded = call->new_words("rows");
         if (!decoded) std::abort();
         auto tidy = lumaquill::transfer::tidy_rows(std::move(*decoded));
         if (!tidy || !lumaquill::transfer::import_words(connection, *tidy)) std::abort();
         return seconds_since(start);
       }},
  };
  for (int round = 0; round < rounds; ++round) {
    for (const auto& [name, run] : ways) times[name].push_back(run());
  }

  std::map<std::string, double> medians;
  for (auto& [name, values] : times) {
    std::sort(values.begin(), values.end());
    medians[name] = values[values.size() / 2];
    std::cout << name << ": median " << medians[name] * 1000 << " ms over " << values.size()
              << " rounds (" << row_count << " rows)\n";
  }
  std::cout << "import/raw " << medians["import"] / medians["raw"] << ", command/raw "
            << medians["command"] / medians["raw"] << '\n';
}
