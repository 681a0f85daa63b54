#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <future>
#include <iterator>
#include <string>

#include "db/db_state.h"
#include "fake_app_handle.h"
#include "setup.h"
#include "temp_dir.h"

namespace lumaquill {
namespace {

using testing::FakeAppHandle;
using testing::TempDir;

class TrayFailingAppHandle : public FakeAppHandle {
 public:
  Result<void> create_tray(TrayConfig) override { return Error{"no tray host"}; }
};

// Runs no start-up task: the database tests below would otherwise reach the network and the
// keyring.
class TasklessAppHandle : public FakeAppHandle {
 public:
  void spawn(std::function<void()>) override {}
};

// Stands for the failure report of tests where the database is never reached.
void unexpected_database_failure(const Error& error) { ADD_FAILURE() << error.message; }

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The failures that stop setup itself come before the background tasks, so those tests do not
// reach the network.

TEST(SetupTest, TrayFailureStopsBeforeTheDataDirectoryExists) {
  TempDir temp;
  const auto data_dir = temp.path() / "data";
  ManagedState state;
  const auto result =
      setup(std::make_shared<TrayFailingAppHandle>(), state, data_dir, unexpected_database_failure);
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "no tray host");
  EXPECT_FALSE(std::filesystem::exists(data_dir));
}

TEST(SetupTest, DataDirectoryThatCannotBeNamedOrCreatedFails) {
  TempDir temp;
  const auto blocker = temp.path() / "plain-file";
  std::ofstream(blocker) << "x";
  for (const auto& data_dir : {std::filesystem::path(), blocker / "data"}) {
    ManagedState state;
    const auto result =
        setup(std::make_shared<FakeAppHandle>(), state, data_dir, unexpected_database_failure);
    ASSERT_FALSE(result.ok()) << data_dir;
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_EQ(state.get<db::DbState>(), nullptr);
  }
}

// The database opens off the calling thread: setup returns first, and a database that cannot be
// opened is reported through the callback, left as it was, and fails every use of it with the
// same error.
TEST(SetupTest, DatabaseThatCannotBeOpenedIsReportedAndLeftUnchanged) {
  const std::string garbage(4096, 'g');
  struct Case {
    const char* what;
    std::function<void(const std::filesystem::path& database)> make;
    std::string error;  // empty: any text
  };
  const Case cases[] = {
      // Also checks that the missing parents of the data directory are made.
      {"a directory in its place",
       [](const auto& database) { std::filesystem::create_directories(database); }, ""},
      {"a file that is not a database",
       [&](const auto& database) { std::ofstream(database, std::ios::binary) << garbage; },
       "file is not a database"},
  };
  for (const auto& [what, make, expected] : cases) {
    SCOPED_TRACE(what);
    TempDir temp;
    const auto data_dir = temp.path() / "share" / "io.lumaquill.app";
    const auto database = data_dir / "lumaquill.db";
    std::filesystem::create_directories(data_dir);
    make(database);
    std::promise<Error> failed;
    ManagedState state;
    ASSERT_TRUE(
        setup(std::make_shared<TasklessAppHandle>(), state, data_dir, [&](const Error& error) {
          failed.set_value(error);
        }).ok());

    auto reported = failed.get_future();
    ASSERT_EQ(reported.wait_for(std::chrono::seconds(10)), std::future_status::ready);
    const Error error = reported.get();
    if (!expected.empty()) {
      EXPECT_EQ(error.message, expected);
    }
    EXPECT_FALSE(error.message.empty());
    const auto use = state.get<db::DbState>()->lock();
    ASSERT_FALSE(use.ok());
    EXPECT_EQ(use.error().message, error.message);
    if (std::filesystem::is_regular_file(database)) {
      EXPECT_EQ(read_file(database), garbage);
    }
  }
}

}  // namespace
}  // namespace lumaquill
