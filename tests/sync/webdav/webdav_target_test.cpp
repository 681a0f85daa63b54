#include "sync/webdav/webdav_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "apache_webdav.h"

namespace lumaquill::sync::webdav {
namespace {

using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;
using testing::ApacheWebdav;

const std::string refused_login = "the WebDAV server refused the user name or password";

// Each test gets its own Apache httpd, started in the private network of the launcher.
class WebdavOnApache : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!testing::in_loopback_only_network() || !std::filesystem::exists("/usr/sbin/apache2")) {
      GTEST_SKIP() << "needs Apache httpd and the private network of private_network.sh (root)";
    }
    server_ = std::make_unique<ApacheWebdav>();
  }

  std::unique_ptr<Target> open(const std::string& folder = "",
                               const std::string& password = ApacheWebdav::password,
                               Timeouts timeouts = {}) {
    auto target = open_target({server_->url(folder), ApacheWebdav::user, password}, timeouts);
    EXPECT_TRUE(target.ok()) << target.error().message;
    return target.ok() ? std::move(*target) : nullptr;
  }

  // Every file below the served folder whose name marks it as half-written.
  std::vector<std::string> temporary_files() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(server_->files())) {
      if (entry.path().extension() == ".part") found.push_back(entry.path().string());
    }
    return found;
  }

  std::unique_ptr<ApacheWebdav> server_;
};

std::vector<std::string> paths_of(const std::vector<RemoteFile>& files) {
  std::vector<std::string> paths;
  for (const RemoteFile& file : files) paths.push_back(file.path);
  return paths;
}

TEST_F(WebdavOnApache, FilesWrittenAreListedAndReadBackByteForByte) {
  auto target = open();
  const auto nothing_yet = target->list("LumaQuill");
  ASSERT_TRUE(nothing_yet.ok()) << nothing_yet.error().message;
  EXPECT_TRUE(nothing_yet->empty());

  std::string every_byte;
  for (int value = 0; value < 256; ++value) every_byte += static_cast<char>(value);
  const std::string big(3 << 20, 'x');
  const std::vector<std::pair<std::string, std::string>> files = {
      {"LumaQuill/format.json", R"({"format":1})"},
      {"LumaQuill/devices/a1/00000001.lqc", every_byte},
      {"LumaQuill/devices/a1/00000002.lqc", big},
      {"LumaQuill/devices/b 2#?%/ü.lqc", ""},
  };
  for (const auto& [path, bytes] : files) {
    const auto written = target->write_atomically(path, bytes);
    ASSERT_TRUE(written.ok()) << path << ": " << written.error().message;
  }
  // Replacing a file leaves the new bytes alone in place.
  ASSERT_TRUE(target->write_atomically("LumaQuill/format.json", R"({"format":1,"salt":"x"})").ok());

  const auto listed = target->list("LumaQuill");
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  EXPECT_THAT(paths_of(*listed),
              UnorderedElementsAre("LumaQuill/format.json", "LumaQuill/devices/a1/00000001.lqc",
                                   "LumaQuill/devices/a1/00000002.lqc",
                                   "LumaQuill/devices/b 2#?%/ü.lqc"));
  for (const RemoteFile& file : *listed) {
    if (file.path == "LumaQuill/devices/a1/00000002.lqc") {
      EXPECT_EQ(file.size, big.size());
    }
  }
  EXPECT_THAT(paths_of(*target->list("LumaQuill/devices/a1")),
              UnorderedElementsAre("LumaQuill/devices/a1/00000001.lqc",
                                   "LumaQuill/devices/a1/00000002.lqc"));
  EXPECT_TRUE(temporary_files().empty());

  EXPECT_EQ(*target->read("LumaQuill/devices/a1/00000001.lqc", 256), every_byte);
  EXPECT_EQ(*target->read("LumaQuill/devices/a1/00000002.lqc", big.size()), big);
  EXPECT_EQ(*target->read("LumaQuill/devices/b 2#?%/ü.lqc", 10), "");
  EXPECT_EQ(*target->read("LumaQuill/format.json", 100), R"({"format":1,"salt":"x"})");

  const auto too_big = target->read("LumaQuill/devices/a1/00000002.lqc", big.size() - 1);
  ASSERT_FALSE(too_big.ok());
  EXPECT_THAT(too_big.error().message, HasSubstr("LumaQuill/devices/a1/00000002.lqc"));
  const auto missing = target->read("LumaQuill/devices/a1/00000003.lqc", 100);
  ASSERT_FALSE(missing.ok());
  EXPECT_THAT(missing.error().message, HasSubstr("00000003.lqc"));
}

TEST_F(WebdavOnApache, AWrongPasswordIsNamedAndNeverRepeated) {
  auto target = open("", "Tr0ub4dor&3");
  const auto listed = target->list("LumaQuill");
  const auto read = target->read("LumaQuill/format.json", 100);
  const auto written = target->write_atomically("LumaQuill/format.json", "{}");
  for (const Error* error : {&listed.error(), &read.error(), &written.error()}) {
    EXPECT_EQ(error->message, refused_login);
  }
  EXPECT_FALSE(std::filesystem::exists(server_->files() / "LumaQuill"));
}

TEST_F(WebdavOnApache, AServerThatStopsOrHangsFailsPlainlyAndServesAgainOnceBack) {
  auto target = open("", ApacheWebdav::password,
                     {std::chrono::milliseconds(2'000), std::chrono::milliseconds(1'000)});
  ASSERT_TRUE(target->write_atomically("LumaQuill/devices/a/1.lqc", "one").ok());

  server_->stop();
  const auto while_stopped = target->write_atomically("LumaQuill/devices/a/2.lqc", "two");
  ASSERT_FALSE(while_stopped.ok());
  EXPECT_THAT(while_stopped.error().message, HasSubstr("cannot reach the WebDAV server"));
  server_->start();
  ASSERT_TRUE(target->write_atomically("LumaQuill/devices/a/2.lqc", "two").ok());

  server_->freeze();
  const auto while_frozen = target->list("LumaQuill");
  server_->thaw();
  ASSERT_FALSE(while_frozen.ok());
  EXPECT_EQ(while_frozen.error().message, "the WebDAV server did not answer in time");

  const auto listed = target->list("LumaQuill");
  ASSERT_TRUE(listed.ok()) << listed.error().message;
  EXPECT_THAT(paths_of(*listed),
              UnorderedElementsAre("LumaQuill/devices/a/1.lqc", "LumaQuill/devices/a/2.lqc"));
}

TEST_F(WebdavOnApache, AFullOrReadOnlyServerRefusesWritesAndKeepsWhatItHad) {
  if (!server_->fill_up()) GTEST_SKIP() << "cannot mount a small file system here";
  auto full = open("full/");
  ASSERT_TRUE(full->write_atomically("LumaQuill/format.json", "{}").ok());
  const auto too_much = full->write_atomically("LumaQuill/devices/a/1.lqc", std::string(1 << 20, 'x'));
  ASSERT_FALSE(too_much.ok());
  EXPECT_EQ(too_much.error().message, "the WebDAV server is full (HTTP 507)");
  EXPECT_EQ(*full->read("LumaQuill/format.json", 10), "{}");

  auto read_only = open("shared/");
  const auto refused = read_only->write_atomically("LumaQuill/format.json", "{}");
  ASSERT_FALSE(refused.ok());
  EXPECT_THAT(refused.error().message, HasSubstr("does not allow"));
  EXPECT_THAT(refused.error().message, HasSubstr("403"));
  EXPECT_TRUE(read_only->list("LumaQuill").ok());
}

TEST_F(WebdavOnApache, PathsLeavingTheSyncFolderAreRefusedBeforeAnyRequest) {
  auto target = open("inner/");
  for (const char* path : {"", "/LumaQuill/x", "../escape", "LumaQuill/../../escape",
                           "LumaQuill//x", "LumaQuill/./x", "LumaQuill/x/"}) {
    EXPECT_FALSE(target->write_atomically(path, "x").ok()) << path;
    EXPECT_FALSE(target->read(path, 10).ok()) << path;
  }
  for (const char* dir : {"..", "/", "LumaQuill/..", "../dav"}) {
    EXPECT_FALSE(target->list(dir).ok()) << dir;
  }
  EXPECT_FALSE(std::filesystem::exists(server_->files() / "escape"));
  EXPECT_FALSE(target->read("../../htpasswd", 1000).ok());
}

}  // namespace
}  // namespace lumaquill::sync::webdav
