#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "temp_dir.h"

extern char** environ;

namespace lumaquill::testing {

// True inside a network namespace that has loopback alone (the launcher's private network), the
// only place where these tests start servers. /proc/net follows the caller's namespace.
inline bool in_loopback_only_network() {
  std::ifstream devices("/proc/net/dev");
  std::string line;
  int interfaces = 0;
  bool loopback = false;
  for (int number = 0; std::getline(devices, line); ++number) {
    if (number < 2) continue;  // the two header lines
    ++interfaces;
    if (line.find("lo:") != std::string::npos) loopback = true;
  }
  return interfaces == 1 && loopback;
}

// Whether something accepts TCP connections on 127.0.0.1:port.
inline bool accepts_connections(std::uint16_t port) {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(port);
  const bool connected =
      ::connect(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  ::close(socket);
  return connected;
}

// A loopback port nothing listens on: one the system just handed out and took back.
inline std::uint16_t free_port() {
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t length = sizeof address;
  ::bind(socket, reinterpret_cast<sockaddr*>(&address), length);
  ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
  ::close(socket);
  return ntohs(address.sin_port);
}

// A real Apache httpd with mod_dav_fs and basic auth on a free loopback port, serving
// /dav/ (read and write for `user`), /dav/shared/ (read only: writes answer 403) and
// /dav/full/ (a tiny file system once fill_up() mounted it: writes answer 507). Apache refuses to
// run as root, so it runs as user 1000 of a user namespace of its own.
class ApacheWebdav {
 public:
  static constexpr const char* user = "learner";
  static constexpr const char* password = "correct horse battery";

  ApacheWebdav() {
    const auto dir = dir_.path();
    std::filesystem::create_directories(dir / "www/dav/shared");
    std::filesystem::create_directories(dir / "www/dav/full");
    const std::string password_file = (dir / "htpasswd").string();
    const std::string make_password = "printf '%s' '" + std::string(password) +
                                      "' | htpasswd -ciB " + password_file + " " + user +
                                      " 2>/dev/null";
    if (std::system(make_password.c_str()) != 0) ADD_FAILURE() << "htpasswd failed";
    port_ = free_port();
    const std::string root = dir.string();
    std::ofstream config(dir / "httpd.conf");
    config << "ServerRoot " << root << "\nServerName 127.0.0.1\nListen 127.0.0.1:" << port_
           << "\nPidFile " << root << "/httpd.pid\nErrorLog " << root
           << "/error.log\nLogLevel warn\nStartServers 1\n";
    for (const char* module : {"mpm_event", "authz_core", "authn_core", "auth_basic", "authn_file",
                               "authz_user", "dav", "dav_fs"}) {
      config << "LoadModule " << module << "_module /usr/lib/apache2/modules/mod_" << module
             << ".so\n";
    }
    config << "DocumentRoot " << root << "/www\nDavLockDB " << root << "/davlock\n"
           << "<Directory " << root << "/www>\n  Require all denied\n</Directory>\n"
           << "<Directory " << root << "/www/dav>\n  Dav On\n  AuthType Basic\n  AuthName sync\n"
           << "  AuthUserFile " << password_file << "\n  Require valid-user\n</Directory>\n"
           << "<Directory " << root << "/www/dav/shared>\n"
           << "  <LimitExcept GET HEAD OPTIONS PROPFIND>\n    Require all denied\n"
           << "  </LimitExcept>\n</Directory>\n";
    config.close();
    start();
  }
  ApacheWebdav(const ApacheWebdav&) = delete;
  ApacheWebdav& operator=(const ApacheWebdav&) = delete;
  ~ApacheWebdav() {
    stop();
    if (full_) std::system(("umount " + (dir_.path() / "www/dav/full").string()).c_str());
  }

  std::string url(const std::string& folder = "") const {
    return "http://127.0.0.1:" + std::to_string(port_) + "/dav/" + folder;
  }
  // The folder served as /dav/.
  std::filesystem::path files() const { return dir_.path() / "www/dav"; }

  void start() {
    const std::string config = (dir_.path() / "httpd.conf").string();
    std::vector<std::string> arguments = {
        "unshare", "--user", "--map-user=1000", "--map-group=1000", "--", "/usr/sbin/apache2",
        "-f",      config,   "-DFOREGROUND"};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    // A process group of its own, so that freezing it reaches the workers too.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, 0);
    if (posix_spawnp(&pid_, "unshare", nullptr, &attributes, argv.data(), environ) != 0) pid_ = -1;
    posix_spawnattr_destroy(&attributes);
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < give_up) {
      if (accepts_connections(port_)) return;
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) pid_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::ifstream log(dir_.path() / "error.log");
    ADD_FAILURE() << "Apache httpd did not start on port " << port_ << ":\n" << log.rdbuf();
  }

  void stop() {
    if (pid_ <= 0) return;
    ::kill(-pid_, SIGCONT);
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

  // Stops every process of the server where it stands: connections are taken (the kernel
  // accepts them) but nothing answers.
  void freeze() { ::kill(-pid_, SIGSTOP); }
  void thaw() { ::kill(-pid_, SIGCONT); }

  // Mounts a file system of a few kilobytes as /dav/full/; false where mounting is not allowed.
  bool fill_up() {
    const std::string mount = "mount -t tmpfs -o size=16k,mode=0777 lumaquill-full " +
                              (dir_.path() / "www/dav/full").string();
    full_ = std::system(mount.c_str()) == 0;
    return full_;
  }

 private:
  TempDir dir_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
  bool full_ = false;
};

// A test with its own Apache httpd, started in the private network of the launcher; skipped
// where there is none.
class WithApacheWebdav : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!in_loopback_only_network() || !std::filesystem::exists("/usr/sbin/apache2")) {
      GTEST_SKIP() << "needs Apache httpd and the private network of private_network.sh (root)";
    }
    server_ = std::make_unique<ApacheWebdav>();
  }

  std::unique_ptr<ApacheWebdav> server_;
};

}  // namespace lumaquill::testing
