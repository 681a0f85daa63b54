#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "dispatch_call.h"
#include "fake_app_handle.h"
#include "test_database.h"

namespace lumaquill::testing {

// The dispatcher over a real store file, as the UI reaches it.
class CommandFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(db_);
    state_.manage(clock::system_clock());
    manage_database_queue(state_);
  }

  Result<std::string> call(const std::string& name, const std::string& args) {
    return dispatch_call(name, args, state_, *app_);
  }

  std::string ok(const std::string& name, const std::string& args = "{}") {
    auto answer = call(name, args);
    if (!answer) ADD_FAILURE() << name << " " << args << ": " << answer.error().message;
    return answer ? *answer : std::string();
  }

  std::vector<std::vector<std::string>> rows(const std::string& sql) {
    auto guard = db_->lock();
    return query_rows(**guard, sql);
  }

  TestDatabase store_;
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  ManagedState state_;
  // Shared, for parts that keep the handle (the reminder display).
  std::shared_ptr<FakeAppHandle> app_ = std::make_shared<FakeAppHandle>();
};

}  // namespace lumaquill::testing
