#include "sync/webdav/webdav_target.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <memory>
#include <thread>

#include "apache_webdav.h"

namespace lumaquill::sync::webdav {
namespace {

using testing::ApacheWebdav;
using ::testing::HasSubstr;
using ::testing::UnorderedElementsAre;

const std::string refused_login = "the WebDAV server refused the user name or password";

// Each test gets its own Apache httpd, started in the private network of the launcher.
class WebdavOnApache : public testing::WithApacheWebdav {
 protected:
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
  EXPECT_THAT(
      paths_of(*listed),
      UnorderedElementsAre("LumaQuill/format.json", "LumaQuill/devices/a1/00000001.lqc",
                           "LumaQuill/devices/a1/00000002.lqc", "LumaQuill/devices/b 2#?%/ü.lqc"));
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
  const auto too_much =
      full->write_atomically("LumaQuill/devices/a/1.lqc", std::string(1 << 20, 'x'));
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

// A server that answers every request with the same multistatus body: what a broken or hostile
// server may send.
class CannedListingServer {
 public:
  explicit CannedListingServer(const std::string& xml)
      : answer_("HTTP/1.1 207 Multi-Status\r\nContent-Type: application/xml\r\nContent-Length: " +
                std::to_string(xml.size()) + "\r\nConnection: close\r\n\r\n" + xml) {
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ::bind(listener_, reinterpret_cast<sockaddr*>(&address), length);
    ::listen(listener_, 8);
    ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
    port_ = ntohs(address.sin_port);
    thread_ = std::thread([this] {
      for (;;) {
        const int connection = ::accept(listener_, nullptr, nullptr);
        if (connection < 0 || stopping_) {
          if (connection >= 0) ::close(connection);
          return;
        }
        read_request(connection);
        ::send(connection, answer_.data(), answer_.size(), MSG_NOSIGNAL);
        ::close(connection);
      }
    });
  }
  CannedListingServer(const CannedListingServer&) = delete;
  CannedListingServer& operator=(const CannedListingServer&) = delete;
  ~CannedListingServer() {
    stopping_ = true;
    ::shutdown(listener_, SHUT_RDWR);
    thread_.join();
    ::close(listener_);
  }

  std::string url() const { return "http://127.0.0.1:" + std::to_string(port_) + "/dav/"; }

 private:
  // The head and the body it announces, so that closing the connection resets nothing.
  static void read_request(int connection) {
    std::string request;
    char buffer[4096];
    std::size_t head_end = std::string::npos;
    std::size_t wanted = 0;
    for (;;) {
      if (head_end != std::string::npos && request.size() >= head_end + 4 + wanted) return;
      const auto got = ::recv(connection, buffer, sizeof buffer, 0);
      if (got <= 0) return;
      request.append(buffer, static_cast<std::size_t>(got));
      if (head_end == std::string::npos &&
          (head_end = request.find("\r\n\r\n")) != std::string::npos) {
        const auto field = request.find("Content-Length: ");
        if (field != std::string::npos && field < head_end)
          wanted = std::stoul(request.substr(field + 16));
      }
    }
  }

  std::string answer_;
  int listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::uint16_t port_ = 0;
  std::atomic<bool> stopping_ = false;
  std::thread thread_;
};

std::string multistatus(const std::vector<std::string>& file_hrefs) {
  std::string xml = R"(<d:multistatus xmlns:d="DAV:">)";
  for (const std::string& href : file_hrefs) {
    xml += "<d:response><d:href>" + href +
           "</d:href><d:propstat><d:prop><d:resourcetype/><d:getcontentlength>3"
           "</d:getcontentlength></d:prop><d:status>HTTP/1.1 200 OK</d:status></d:propstat>"
           "</d:response>";
  }
  return xml + "</d:multistatus>";
}

TEST(WebdavOnHostileServer, ListingsNamingOtherPlacesAreIgnoredOrRefused) {
  if (!testing::in_loopback_only_network()) GTEST_SKIP() << "needs the private network";
  const struct {
    std::string xml;
    std::vector<std::string> listed;
    std::string error;  // a part of the refusal, when refused
  } cases[] = {
      {multistatus({"/dav/LumaQuill/a.lqc", "/dav/elsewhere/b.lqc", "/etc/passwd",
                    "http://198.51.100.7/dav/LumaQuill/c.lqc", "/dav/LumaQuill/deeper/d.lqc"}),
       {"LumaQuill/a.lqc"},
       ""},
      {multistatus({"/dav/LumaQuill/../../etc/passwd"}), {}, "outside the sync folder"},
      {multistatus({"/dav/LumaQuill/%2e%2e/x"}), {}, "outside the sync folder"},
      {multistatus(std::vector<std::string>(100'000, "/dav/LumaQuill/padding-padding-padding")),
       {},
       "too large"},
      {"<html>oops</html>", {}, "not a multistatus"},
  };
  for (const auto& [xml, listed, error] : cases) {
    const CannedListingServer server(xml);
    auto target = open_target({server.url(), "learner", "pw"});
    ASSERT_TRUE(target.ok());
    const auto files = (*target)->list("LumaQuill");
    if (error.empty()) {
      ASSERT_TRUE(files.ok()) << files.error().message;
      EXPECT_EQ(paths_of(*files), listed);
    } else {
      ASSERT_FALSE(files.ok()) << xml.substr(0, 200);
      EXPECT_THAT(files.error().message, HasSubstr(error));
    }
  }
}

}  // namespace
}  // namespace lumaquill::sync::webdav
