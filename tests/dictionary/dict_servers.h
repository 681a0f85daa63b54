/*
 * Test helpers that stand up loopback network peers for the dictionary client: a plain listener on
 * a system-chosen port, a listener whose full queue leaves connection attempts unanswered, a
 * threaded fake server that runs a script for each connection, and a real dictd process built from
 * generated dictionaries. Each helper owns its socket, thread or child process and releases it in
 * its destructor, so it lives as long as the test scope that declares it. Setup failures are
 * recorded with ADD_FAILURE on the running test instead of being thrown.
 */
#pragma once

#include <fcntl.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "dictionary/dict_client.h"
#include "temp_dir.h"

extern char** environ;

namespace lumaquill::testing {

// A loopback listening socket on a port the system chose, with room for `backlog` connections
// that were not accepted yet.
class Listener {
 public:
  // The zeroed address has port 0, so the system picks a free port, and getsockname writes it back
  // into address. A failure in any of the three calls is recorded on the current test, and
  // construction still completes.
  explicit Listener(int backlog = 8) {
    descriptor_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (::bind(descriptor_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        ::listen(descriptor_, backlog) != 0 ||
        ::getsockname(descriptor_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
      ADD_FAILURE() << "cannot listen on loopback";
    }
    port_ = ntohs(address.sin_port);
  }
  Listener(const Listener&) = delete;
  Listener& operator=(const Listener&) = delete;
  ~Listener() { close(); }

  std::uint16_t port() const { return port_; }
  int descriptor() const { return descriptor_; }
  // The descriptor is reset to -1, so a second close, including the destructor's, does nothing.
  void close() {
    if (descriptor_ >= 0) ::close(descriptor_);
    descriptor_ = -1;
  }

 private:
  int descriptor_ = -1;
  std::uint16_t port_ = 0;
};

// A loopback listening socket (IPv4 127.0.0.1, or IPv6 ::1 alone) that takes no connection: its
// queue holds one that is never accepted, so Linux drops every further connection request
// without an answer, as a filter would. Port 0 lets the system choose one.
class DroppingListener {
 public:
  // With a backlog of 0, the queue is filled by connecting queued_ to the bound address. That
  // connection is never accepted, so later connection attempts to the port get no answer.
  explicit DroppingListener(int family = AF_INET, std::uint16_t port = 0) : family_(family) {
    sockaddr_storage address{};
    socklen_t length = family == AF_INET6 ? sizeof(sockaddr_in6) : sizeof(sockaddr_in);
    auto* generic = reinterpret_cast<sockaddr*>(&address);
    // IPV6_V6ONLY keeps the IPv6 socket from also taking IPv4 connections, so an IPv4 listener can
    // use the same port number.
    if (family == AF_INET6) {
      auto& ipv6 = reinterpret_cast<sockaddr_in6&>(address);
      ipv6.sin6_family = AF_INET6;
      ipv6.sin6_addr = in6addr_loopback;
      ipv6.sin6_port = htons(port);
      const int only_ipv6 = 1;
      ::setsockopt(listener_, IPPROTO_IPV6, IPV6_V6ONLY, &only_ipv6, sizeof only_ipv6);
    } else {
      auto& ipv4 = reinterpret_cast<sockaddr_in&>(address);
      ipv4.sin_family = AF_INET;
      ipv4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      ipv4.sin_port = htons(port);
    }
    if (::bind(listener_, generic, length) != 0 || ::listen(listener_, 0) != 0 ||
        ::getsockname(listener_, generic, &length) != 0 ||
        ::connect(queued_, generic, length) != 0) {
      ADD_FAILURE() << "cannot fill a listener's queue";
    }
    port_ = ntohs(family == AF_INET6 ? reinterpret_cast<sockaddr_in6&>(address).sin6_port
                                     : reinterpret_cast<sockaddr_in&>(address).sin_port);
  }
  DroppingListener(const DroppingListener&) = delete;
  DroppingListener& operator=(const DroppingListener&) = delete;
  ~DroppingListener() {
    ::close(queued_);
    ::close(listener_);
  }

  std::uint16_t port() const { return port_; }

 private:
  int family_;
  // These default initializers read family_, so family_ must stay declared before them. Members
  // are initialized in declaration order, before the constructor body runs.
  int listener_ = ::socket(family_, SOCK_STREAM | SOCK_CLOEXEC, 0);
  int queued_ = ::socket(family_, SOCK_STREAM | SOCK_CLOEXEC, 0);
  std::uint16_t port_ = 0;
};

inline dictionary::ServerAddress loopback(std::uint16_t port) {
  return {"127.0.0.1", port, "127.0.0.1:" + std::to_string(port)};
}

// A port where nothing listens: one the system just handed out and took back.
inline std::uint16_t closed_port() {
  // The listener is closed when it goes out of scope on return, so nothing stays bound to the port
  // it was given.
  Listener listener;
  return listener.port();
}

// A server that does one scripted thing with each connection, on a thread of its own.
class FakeDictServer {
 public:
  using Script = std::function<void(int connection)>;

  explicit FakeDictServer(Script script) : script_(std::move(script)) {
    // Connections are served one at a time on this thread. The script runs to completion before
    // the next accept, and the connection is closed after the script returns.
    thread_ = std::thread([this] {
      for (;;) {
        const int connection = ::accept(listener_.descriptor(), nullptr, nullptr);
        // A failed accept, or one that arrives after stopping_ was set, ends the thread without
        // running the script.
        if (connection < 0 || stopping_) {
          if (connection >= 0) ::close(connection);
          return;
        }
        ++connections_;
        script_(connection);
        ::close(connection);
      }
    });
  }
  FakeDictServer(const FakeDictServer&) = delete;
  FakeDictServer& operator=(const FakeDictServer&) = delete;
  // stopping_ is set before the shutdown, which wakes the blocked accept with an error, so the
  // loop exits and join returns.
  ~FakeDictServer() {
    stopping_ = true;
    ::shutdown(listener_.descriptor(), SHUT_RDWR);
    thread_.join();
  }

  dictionary::ServerAddress address() const { return loopback(listener_.port()); }
  int connections() const { return connections_; }

  // MSG_NOSIGNAL keeps a peer that has already closed from raising SIGPIPE in the test process.
  // The number of bytes sent is discarded.
  static void send(int connection, const std::string& bytes) {
    [[maybe_unused]] const auto sent = ::send(connection, bytes.data(), bytes.size(), MSG_NOSIGNAL);
  }
  // Blocks until the client closes its side.
  static void drain(int connection) {
    // recv returns 0 on an orderly close and a negative value on error; either one ends the loop.
    char buffer[4096];
    while (::recv(connection, buffer, sizeof buffer, 0) > 0) {
    }
  }

 private:
  Script script_;
  Listener listener_;
  std::atomic<bool> stopping_ = false;
  std::atomic<int> connections_ = 0;
  std::thread thread_;
};

// A real dictd on a free loopback port, serving dictionaries the test makes with dictfmt from
// "headword" -> "definition" pairs: dictionaries(name, title, entries).
class RealDictd {
 public:
  struct Entry {
    std::string headword;
    std::string definition;
  };
  struct Dictionary {
    std::string name;
    std::string title;
    std::vector<Entry> entries;
  };

  // Writes dictd.conf and one source file per dictionary into a temporary directory and builds
  // each dictionary with dictfmt. It then starts dictd on a fresh loopback port and blocks until
  // dictd answers or the wait gives up.
  explicit RealDictd(const std::vector<Dictionary>& dictionaries) {
    const auto dir = dir_.path();
    // Started as root, dictd runs as its own user, which must read the files.
    std::filesystem::permissions(
        dir, std::filesystem::perms::others_read | std::filesystem::perms::others_exec,
        std::filesystem::perm_options::add);
    std::ofstream config(dir / "dictd.conf");
    config << "global { listen_to 127.0.0.1 }\naccess { allow * }\n";
    for (const auto& dictionary : dictionaries) {
      {
        std::ofstream source(dir / (dictionary.name + ".txt"));
        for (const auto& [headword, definition] : dictionary.entries) {
          // Each entry becomes one line of the form ":headword:definition", for example
          // ":serendipity:happy accident".
          source << ':' << headword << ':' << definition << '\n';
        }
      }
      const auto base = (dir / dictionary.name).string();
      const std::string make =
          "dictfmt -j --utf8 --quiet -s '" + dictionary.title + "' " + base + " < " + base + ".txt";
      if (std::system(make.c_str()) != 0) ADD_FAILURE() << "dictfmt failed: " << make;
      // For a dictionary named german in directory D, the database entry points at D/german.dict
      // and D/german.index.
      config << "database " << dictionary.name << " { data \"" << base << ".dict\" index \"" << base
             << ".index\" }\n";
    }
    // The config is closed before dictd starts, so dictd reads the complete configuration.
    config.close();

    // The port was free a moment ago, and dictd binds it itself.
    port_ = closed_port();
    const std::string config_path = (dir / "dictd.conf").string();
    const std::string port = std::to_string(port_);
    std::vector<std::string> arguments = {
        "dictd",   "-c",         config_path,           "-p", port, "-d", "nodetach", "--locale",
        "C.UTF-8", "--pid-file", (dir / "pid").string()};
    std::vector<char*> argv;
    for (auto& argument : arguments) argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // dictd's standard error goes to dictd.log, which wait_until_listening prints if dictd never
    // answers.
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, (dir / "dictd.log").c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // posix_spawnp searches PATH for dictd. On failure pid_ is set to -1, so the wait loop does
    // not run and the destructor sends no signal.
    if (posix_spawnp(&pid_, "dictd", &actions, nullptr, argv.data(), environ) != 0) {
      ADD_FAILURE() << "cannot start dictd";
      pid_ = -1;
    }
    posix_spawn_file_actions_destroy(&actions);
    wait_until_listening();
  }
  RealDictd(const RealDictd&) = delete;
  RealDictd& operator=(const RealDictd&) = delete;
  ~RealDictd() {
    // Only a started process is signalled and then reaped with waitpid.
    if (pid_ <= 0) return;
    ::kill(pid_, SIGTERM);
    ::waitpid(pid_, nullptr, 0);
  }

  dictionary::ServerAddress address() const { return loopback(port_); }

 private:
  // Until dictd accepts a connection (it answers SHOW DB), or it ended.
  void wait_until_listening() {
    // Polls every 20 ms for up to 30 seconds, and returns as soon as SHOW DB succeeds.
    const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (pid_ > 0 && std::chrono::steady_clock::now() < give_up) {
      if (dictionary::show_databases(address())) return;
      // If dictd has exited, it is reaped and pid_ is cleared so the destructor does not signal
      // it. Control then falls through to the failure report.
      if (::waitpid(pid_, nullptr, WNOHANG) == pid_) {
        pid_ = -1;
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    // Reached on timeout or early exit; the log's contents are added to the failure message.
    std::ifstream log(dir_.path() / "dictd.log");
    ADD_FAILURE() << "dictd did not start on port " << port_ << ":\n" << log.rdbuf();
  }

  TempDir dir_;
  std::uint16_t port_ = 0;
  pid_t pid_ = -1;
};

}  // namespace lumaquill::testing
