/*
 * Checks the autostart helpers. autostart_dir picks the folder from XDG_CONFIG_HOME and HOME.
 * launcher_command turns a binary path and a search list into the value of an Exec line.
 * AutostartEntry writes, reads and removes its desktop file. The parameterized suites print each
 * case through PrintTo so a failure names its inputs. The Entry fixture builds its entry in a
 * temporary config folder with a launcher string that is already quoted, so the tests can look for
 * it word for word in the written file.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <ostream>
#include <sstream>

#include "autostart/autostart_entry.h"
#include "temp_dir.h"

namespace lumaquill::autostart {
namespace {

namespace fs = std::filesystem;
using testing::TempDir;

// Reads the whole file into a string, so the tests can search the written desktop entry as text.
std::string read(const fs::path& file) {
  std::ifstream in(file);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Creates the parent folders first, so a test can place a file anywhere under the temporary
// folder. Passing empty text creates an empty file.
void write(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file) << text;
}

struct DirCase {
  const char* xdg_config_home;
  const char* home;
  const char* expected;
};

// gtest uses this to describe a parameter in failure messages. A null pointer is shown as
// "(unset)", matching an environment variable that is absent.
void PrintTo(const DirCase& c, std::ostream* out) {
  *out << "XDG_CONFIG_HOME=" << (c.xdg_config_home ? c.xdg_config_home : "(unset)")
       << " HOME=" << (c.home ? c.home : "(unset)");
}

class AutostartDir : public ::testing::TestWithParam<DirCase> {};

TEST_P(AutostartDir, FollowsTheXdgRules) {
  const auto& [xdg, home, expected] = GetParam();
  EXPECT_EQ(autostart_dir(xdg, home), fs::path(expected));
}

// An absolute XDG_CONFIG_HOME is used as given. An unset, empty or relative one falls back to
// HOME/.config. With no HOME, or a relative HOME, the expected result is an empty path.
INSTANTIATE_TEST_SUITE_P(
    Cases, AutostartDir,
    ::testing::Values(DirCase{"/cfg", "/home/u", "/cfg/autostart"},
                      DirCase{nullptr, "/home/u", "/home/u/.config/autostart"},
                      DirCase{"", "/home/u", "/home/u/.config/autostart"},
                      DirCase{"relative/cfg", "/home/u", "/home/u/.config/autostart"},
                      DirCase{nullptr, nullptr, ""}, DirCase{nullptr, "relative", ""}));

struct QuotingCase {
  const char* binary;
  const char* exec;
};

void PrintTo(const QuotingCase& c, std::ostream* out) { *out << c.binary; }

class LauncherQuoting : public ::testing::TestWithParam<QuotingCase> {};

// The empty last argument is the search list used in AnInstalledCopyFoundOnThePathRunsByName, so
// the binary is never found by name here. Each case therefore expects the absolute, lexically
// normalized path: "/src/./build/../b/lumaquill" becomes "/src/b/lumaquill", quoted only when it
// holds a space or a special character, and with % doubled to %%.
TEST_P(LauncherQuoting, AnUninstalledBinaryRunsByItsQuotedAbsolutePath) {
  const auto command = launcher_command(GetParam().binary, "io.lumaquill.app", "lumaquill", "");
  ASSERT_TRUE(command.ok()) << command.error().message;
  EXPECT_EQ(*command, GetParam().exec);
}

// Quoted per the desktop entry rules, then every backslash doubled for the string value.
INSTANTIATE_TEST_SUITE_P(
    Cases, LauncherQuoting,
    ::testing::Values(QuotingCase{"/src/build/src/lumaquill", "/src/build/src/lumaquill"},
                      QuotingCase{"/src/./build/../b/lumaquill", "/src/b/lumaquill"},
                      QuotingCase{"/my apps/lumaquill", R"("/my apps/lumaquill")"},
                      QuotingCase{"/a$b/x\"y/lumaquill", R"("/a\\$b/x\\"y/lumaquill")"},
                      QuotingCase{"/back\\slash/lumaquill", R"("/back\\\\slash/lumaquill")"},
                      QuotingCase{"/100%/lumaquill", "/100%%/lumaquill"}));

// A newline cannot appear in one Exec line, and a relative path has no fixed meaning at login.
// Both must be refused with a message that mentions the autostart entry.
TEST(LauncherCommand, RefusesPathsAnExecLineCannotCarry) {
  for (const char* binary : {"/new\nline/lumaquill", "relative/lumaquill"}) {
    const auto command = launcher_command(binary, "io.lumaquill.app", "lumaquill", "");
    ASSERT_FALSE(command.ok()) << binary;
    EXPECT_NE(command.error().message.find("autostart entry"), std::string::npos);
  }
}

// The short name is used only when the search list reaches the same binary and a desktop entry
// exists under the prefix's share/applications. Trace: the first call has no such entry and
// returns the full path. After it is written, the list "/nowhere:<prefix>/bin" yields "lumaquill".
// The list "/nowhere" alone misses the folder and falls back to the full path.
TEST(LauncherCommand, AnInstalledCopyFoundOnThePathRunsByName) {
  TempDir prefix;
  const auto binary = prefix.path() / "bin" / "lumaquill";
  write(binary, "");
  const auto bin_dir = (prefix.path() / "bin").string();
  const auto by_path =
      launcher_command(binary, "io.lumaquill.app", "lumaquill", "/nowhere:" + bin_dir);
  EXPECT_EQ(*by_path, binary.string()) << "no installed desktop entry yet";

  write(prefix.path() / "share" / "applications" / "io.lumaquill.app.desktop", "");
  EXPECT_EQ(*launcher_command(binary, "io.lumaquill.app", "lumaquill", "/nowhere:" + bin_dir),
            "lumaquill");
  EXPECT_EQ(*launcher_command(binary, "io.lumaquill.app", "lumaquill", "/nowhere"), binary.string())
      << "installed, but another folder's lumaquill (or none) is what the name would start";
}

// dir_ and file_ are declared around entry_, so dir_ is set before entry_ is built from it;
// members initialize in declaration order.
class Entry : public ::testing::Test {
 protected:
  TempDir config_;
  fs::path dir_ = config_.path() / "autostart";
  // The third argument is the ready-made launcher command. In
  // AnUnwritableFolderFailsWithItsNameAndChangesNothing an Error is passed in this place instead.
  AutostartEntry entry_{dir_, "io.lumaquill.app", std::string(R"("/my apps/lumaquill")")};
  fs::path file_ = dir_ / "io.lumaquill.app.desktop";
};

// The written entry must start with the [Desktop Entry] header, run the launcher with
// --background, and carry the X-LumaQuill-Autostart marker that the later tests rely on. No ".new"
// file may be left beside it.
TEST_F(Entry, EnablingWritesAMarkedEntryThatStartsInTheBackgroundAndDisablingRemovesIt) {
  EXPECT_FALSE(entry_.enabled());
  ASSERT_TRUE(entry_.set_enabled(true).ok());
  EXPECT_TRUE(entry_.enabled());
  const auto text = read(file_);
  EXPECT_EQ(text.rfind("[Desktop Entry]\n", 0), 0u) << text;
  EXPECT_NE(text.find("\nExec=\"/my apps/lumaquill\" --background\n"), std::string::npos) << text;
  EXPECT_NE(text.find("\nX-LumaQuill-Autostart=true\n"), std::string::npos) << text;
  EXPECT_FALSE(fs::exists(file_.string() + ".new"));

  ASSERT_TRUE(entry_.set_enabled(false).ok());
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_FALSE(entry_.enabled());
  // Disabling when no file exists succeeds, so callers need not check the state first.
  EXPECT_TRUE(entry_.set_enabled(false).ok()) << "disabling twice is no error";
}

// enabled() is worked out from the file on each call, not from a remembered flag. Removing the
// file turns it off, and a file carrying Hidden=true counts as off.
TEST_F(Entry, TheFileIsTheState) {
  ASSERT_TRUE(entry_.set_enabled(true).ok());
  fs::remove(file_);
  EXPECT_FALSE(entry_.enabled()) << "removed by hand";

  // entry_text() keeps the marker, so this file still counts as written by this entry. Only the
  // appended Hidden line differs.
  write(file_, entry_.entry_text() + "Hidden=true\n");
  EXPECT_FALSE(entry_.enabled()) << "hidden entries are off in XDG autostart";

  // A program that moved writes its new place over its own earlier entry.
  const AutostartEntry moved{dir_, "io.lumaquill.app", std::string("/elsewhere/lumaquill")};
  ASSERT_TRUE(moved.set_enabled(true).ok());
  EXPECT_NE(read(file_).find("Exec=/elsewhere/lumaquill --background"), std::string::npos);
  EXPECT_TRUE(moved.enabled());
}

// The foreign file lacks the marker line. It still reports enabled, but both set_enabled(true) and
// set_enabled(false) must fail with an error naming the file, and leave its bytes as they were.
TEST_F(Entry, AFileSomeoneElseWroteIsNeitherOverwrittenNorRemoved) {
  const std::string foreign = "[Desktop Entry]\nType=Application\nName=Mine\nExec=lumaquill --x\n";
  write(file_, foreign);
  EXPECT_TRUE(entry_.enabled());
  for (const bool enabled : {true, false}) {
    const auto result = entry_.set_enabled(enabled);
    ASSERT_FALSE(result.ok());
    EXPECT_NE(result.error().message.find("not written by LumaQuill"), std::string::npos);
    EXPECT_NE(result.error().message.find(file_.string()), std::string::npos);
    EXPECT_EQ(read(file_), foreign);
  }
}

// Three failures are checked: a folder that cannot be created, an empty folder path, and a
// launcher that is itself an Error.
TEST_F(Entry, AnUnwritableFolderFailsWithItsNameAndChangesNothing) {
  // A plain file where the config folder should be: no user, not even root, can create below it.
  write(config_.path() / "blocked", "");
  const AutostartEntry blocked{config_.path() / "blocked" / "autostart", "io.lumaquill.app",
                               std::string("lumaquill")};
  const auto result = blocked.set_enabled(true);
  ASSERT_FALSE(result.ok());
  EXPECT_NE(result.error().message.find((config_.path() / "blocked").string()), std::string::npos)
      << result.error().message;
  EXPECT_FALSE(blocked.enabled());

  // With an empty folder path, enabling must fail rather than write a file relative to the working
  // directory.
  const AutostartEntry nowhere{"", "io.lumaquill.app", std::string("lumaquill")};
  EXPECT_FALSE(nowhere.set_enabled(true).ok());

  // The launcher Error's message is returned unchanged. Because dir_ is still absent afterwards,
  // the refusal happens before any folder is created.
  const AutostartEntry unquotable{dir_, "io.lumaquill.app", Error{"the program's path cannot"}};
  const auto refused = unquotable.set_enabled(true);
  ASSERT_FALSE(refused.ok());
  EXPECT_EQ(refused.error().message, "the program's path cannot");
  EXPECT_FALSE(fs::exists(dir_));
}

}  // namespace
}  // namespace lumaquill::autostart
