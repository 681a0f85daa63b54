/*
 * Gives command tests the dispatcher over a real store file: call dispatches a named command with
 * JSON arguments and collects its answers, ok unwraps a success, and rows runs SQL under the
 * database lock.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dispatcher.h"
#include "fake_app_handle.h"
#include "test_database.h"

namespace lumaquill::testing {

// The dispatcher over a real store file, as the UI reaches it.
class CommandFixture : public ::testing::Test {
 protected:
  void SetUp() override { state_.manage(db_); }

  Result<std::string> call(const std::string& name, const std::string& args) {
    std::vector<Result<std::string>> answers;
    const bool handled = dispatch(name, args, state_, app_, [&](Result<std::string> answer) {
      answers.push_back(std::move(answer));
    });
    // A command that is not handled, or whose callback runs zero or several times, becomes an
    // error.
    if (!handled || answers.size() != 1) return Error{"not answered once: " + name};
    return answers.front();
  }

  std::string ok(const std::string& name, const std::string& args) {
    auto answer = call(name, args);
    if (!answer) ADD_FAILURE() << name << " " << args << ": " << answer.error().message;
    return answer ? *answer : std::string();
  }

  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    auto guard = db_->lock();
    return query_rows(**guard, sql);
  }

  TestDatabase store_;
  // Declared after store_ so that store_ is built before this initializer uses it.
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  ManagedState state_;
  FakeAppHandle app_;
};

}  // namespace lumaquill::testing
