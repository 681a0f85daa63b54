#include <gtest/gtest.h>

#include <fstream>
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

std::string read_file(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The failures that stop start-up all come before the background tasks, so none of these
// tests reaches the network.

TEST(SetupTest, TrayFailureStopsBeforeTheDataDirectoryExists) {
  TempDir temp;
  const auto data_dir = temp.path() / "data";
  ManagedState state;
  const auto result = setup(std::make_shared<TrayFailingAppHandle>(), state, data_dir);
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
    const auto result = setup(std::make_shared<FakeAppHandle>(), state, data_dir);
    ASSERT_FALSE(result.ok()) << data_dir;
    EXPECT_FALSE(result.error().message.empty());
    EXPECT_EQ(state.get<db::DbState>(), nullptr);
  }
}

TEST(SetupTest, CreatesMissingParentsOfTheDataDirectory) {
  TempDir temp;
  const auto data_dir = temp.path() / "share" / "io.lumaquill.app";
  // A directory in the place of the database makes the open fail right after the directory
  // step, before any shared state or task exists.
  std::filesystem::create_directories(data_dir / "lumaquill.db");
  ManagedState state;
  const auto result = setup(std::make_shared<FakeAppHandle>(), state, data_dir);
  EXPECT_FALSE(result.ok());
  EXPECT_TRUE(std::filesystem::is_directory(data_dir));
}

TEST(SetupTest, FileThatIsNotADatabaseFailsAndStaysUnchanged) {
  TempDir temp;
  const auto database = temp.path() / "lumaquill.db";
  const std::string garbage(4096, 'g');
  std::ofstream(database, std::ios::binary) << garbage;
  ManagedState state;
  const auto result = setup(std::make_shared<FakeAppHandle>(), state, temp.path());
  ASSERT_FALSE(result.ok());
  EXPECT_EQ(result.error().message, "file is not a database");
  EXPECT_EQ(read_file(database), garbage);
  EXPECT_EQ(state.get<db::DbState>(), nullptr);
}

}  // namespace
}  // namespace lumaquill
