/*
 * Runs memory commands against a real store file the way the app would. SetUp registers the shared
 * database state, the system clock and the database queue in state_. call passes a command name,
 * with its arguments serialised to JSON text, through dispatch_call together with the fake app. ok
 * turns a successful answer into JSON and a failed one into a recorded test failure. The SQL
 * helpers each hold the database lock for just one call.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "clock/clock.h"
#include "db/words.h"
#include "dispatch_call.h"
#include "fake_app_handle.h"
#include "test_database.h"

namespace lumaquill::testing {

// A real store file and the shared state the memory commands need, as start-up registers it.
class MemoryFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(db_);
    state_.manage(clock::system_clock());
    manage_database_queue(state_);
  }

  Result<std::string> call(const std::string& name, const nlohmann::json& args) {
    return dispatch_call(name, args.dump(), state_, *app_);
  }

  nlohmann::ordered_json ok(const std::string& name, const nlohmann::json& args) {
    auto answer = call(name, args);
    if (!answer) {
      ADD_FAILURE() << name << " " << args.dump() << ": " << answer.error().message;
      // A JSON null lets the test go on, so later checks fail against it instead of a parse
      // throwing on an error text.
      return nullptr;
    }
    return nlohmann::ordered_json::parse(*answer);
  }

  // Adds a word to a switched-on topic and returns its id.
  std::int64_t add_word(const std::string& word, const std::string& topic = "verbs") {
    auto connection = db_->lock();
    EXPECT_TRUE(db::add_word(**connection, word, word + " meaning", topic));
    execute_sql(**connection, "UPDATE topics SET is_active = 1 WHERE topic = '" + topic + "'");
    const auto rows = query_rows(**connection, "SELECT MAX(id) FROM words");
    // The lock is held from the insert to this query, so MAX(id) is the word just added.
    return std::stoll(rows.at(0).at(0));
  }

  std::vector<std::vector<std::string>> sql(const std::string& query) {
    auto connection = db_->lock();
    return query_rows(**connection, query);
  }

  void run_sql(const std::string& statement) {
    auto connection = db_->lock();
    execute_sql(**connection, statement);
  }

  TestDatabase database_;
  std::shared_ptr<db::DbState> db_ = database_.start_shared();
  std::shared_ptr<FakeAppHandle> app_ = std::make_shared<FakeAppHandle>();
  ManagedState state_;
};

}  // namespace lumaquill::testing
