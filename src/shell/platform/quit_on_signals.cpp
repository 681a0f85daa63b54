/*
 * Bridges SIGINT and SIGTERM to the Qt event loop through a non-blocking socket pair. The handler
 * writes one byte to one end, and a QSocketNotifier on the other end drains it and calls `quit` on
 * the main thread. The earlier signal actions are saved at install time and restored on
 * destruction.
 */
#include "shell/platform/quit_on_signals.h"

#include <sys/socket.h>
#include <unistd.h>

#include <QSocketNotifier>
#include <array>
#include <cerrno>
#include <csignal>

namespace lumaquill::shell {

namespace {

// The order here matches earlier_actions index by index.
constexpr std::array handled_signals = {SIGINT, SIGTERM};

// The write end is read by the handler, so it lives outside the object.
int signal_pipe[2] = {-1, -1};
std::array<struct sigaction, handled_signals.size()> earlier_actions{};

// Only write() and errno are touched here. Restoring errno keeps the interrupted code's error
// value intact.
void on_signal(int number) {
  const int saved_errno = errno;
  const char byte = static_cast<char>(number);
  // A full pipe already holds a pending quit: dropping this byte loses nothing.
  [[maybe_unused]] const auto written = ::write(signal_pipe[0], &byte, 1);
  errno = saved_errno;
}

void close_pipe() {
  for (int& fd : signal_pipe) {
    if (fd >= 0) ::close(fd);
    fd = -1;
  }
}

}  // namespace

QuitOnSignals::QuitOnSignals(std::function<void()> quit) : quit_(std::move(quit)) {
  // On failure, nothing is installed and notifier_ stays null, so installed() reports false and
  // the destructor does nothing.
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, signal_pipe) != 0)
    return;

  struct sigaction action {};
  action.sa_handler = on_signal;
  sigemptyset(&action.sa_mask);
  // SA_RESTART lets system calls that the signal interrupts resume instead of failing with EINTR.
  action.sa_flags = SA_RESTART;
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    // If the second sigaction fails, the first is put back, so either both signals are handled or
    // neither is.
    if (::sigaction(handled_signals[i], &action, &earlier_actions[i]) != 0) {
      for (std::size_t j = 0; j < i; ++j)
        ::sigaction(handled_signals[j], &earlier_actions[j], nullptr);
      close_pipe();
      return;
    }
  }

  notifier_ = new QSocketNotifier(signal_pipe[1], QSocketNotifier::Read, this);
  connect(notifier_, &QSocketNotifier::activated, this, [this] {
    char bytes[16];
    // The loop reads until the non-blocking socket is empty. Several signals that arrive before
    // the loop runs therefore produce a single quit.
    while (::read(signal_pipe[1], bytes, sizeof bytes) > 0) {
    }
    if (quit_) quit_();
  });
}

QuitOnSignals::~QuitOnSignals() {
  if (notifier_ == nullptr) return;
  for (std::size_t i = 0; i < handled_signals.size(); ++i) {
    ::sigaction(handled_signals[i], &earlier_actions[i], nullptr);
  }
  delete notifier_;
  notifier_ = nullptr;
  close_pipe();
}

}  // namespace lumaquill::shell
