#pragma once

#include <sqlite3.h>

#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "db/db_state.h"
#include "schema/schema.h"
#include "temp_dir.h"

namespace lumaquill::testing {

// A store file in a fresh temporary directory, opened and initialised the way start-up does it.
class TestDatabase {
 public:
  const std::filesystem::path& file() const { return file_; }

  // A new connection on the file after open and init (a "start" of the application).
  db::Connection start() const {
    auto connection = db::open(file_);
    if (!connection) ADD_FAILURE() << "open: " << connection.error().message;
    auto initialised = schema::init(*connection);
    if (!initialised) ADD_FAILURE() << "init: " << initialised.error().message;
    return std::move(*connection);
  }

  std::shared_ptr<db::DbState> start_shared() const {
    return std::make_shared<db::DbState>(start());
  }

 private:
  TempDir dir_;
  std::filesystem::path file_ = dir_.path() / "lumaquill.db";
};

// Makes the lock unusable the way a failing holder does: an exception leaves the guarded scope.
inline void poison(db::DbState& state) {
  try {
    auto guard = state.lock();
    throw std::runtime_error("failed while holding the lock");
  } catch (const std::runtime_error&) {
  }
}

// Runs SQL directly, to arrange rows that the application itself would never write.
inline void execute_sql(db::Connection& connection, const std::string& sql) {
  char* message = nullptr;
  if (sqlite3_exec(connection.get(), sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << (message != nullptr ? message : "?");
  }
  sqlite3_free(message);
}

// Every row of a query, each value as text (NULL as "NULL"), to compare whole tables.
inline std::vector<std::vector<std::string>> query_rows(db::Connection& connection,
                                                        const std::string& sql) {
  std::vector<std::vector<std::string>> rows;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_prepare_v2(connection.get(), sql.c_str(), -1, &statement, nullptr) != SQLITE_OK) {
    ADD_FAILURE() << sql << ": " << sqlite3_errmsg(connection.get());
    return rows;
  }
  while (sqlite3_step(statement) == SQLITE_ROW) {
    auto& row = rows.emplace_back();
    for (int column = 0; column < sqlite3_column_count(statement); ++column) {
      const auto* text = sqlite3_column_text(statement, column);
      row.emplace_back(text != nullptr ? reinterpret_cast<const char*>(text) : "NULL");
    }
  }
  sqlite3_finalize(statement);
  return rows;
}

}  // namespace lumaquill::testing
