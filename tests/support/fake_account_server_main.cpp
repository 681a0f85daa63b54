// The fake account server as a process, for the end-to-end tests: fake_account_server PORT
// (0 picks a free port). Prints "listening on <port>" once it accepts connections and runs until
// SIGINT or SIGTERM. Scripted through its /__fake/ control endpoints.
#include <csignal>
#include <cstdio>
#include <exception>
#include <string>

#include "fake_account_server.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s PORT\n", argv[0]);
    return 2;
  }
  // Blocked before the server's threads start, so they inherit the mask and sigwait gets them.
  sigset_t stop_signals;
  sigemptyset(&stop_signals);
  sigaddset(&stop_signals, SIGINT);
  sigaddset(&stop_signals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stop_signals, nullptr);
  try {
    lumaquill::testing::FakeAccountServer server(std::stoi(argv[1]));
    std::printf("listening on %d\n", server.port());
    std::fflush(stdout);
    int received = 0;
    sigwait(&stop_signals, &received);
  } catch (const std::exception& failure) {
    std::fprintf(stderr, "fake account server: %s\n", failure.what());
    return 1;
  }
  return 0;
}
