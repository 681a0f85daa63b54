#pragma once

#include <QObject>
#include <functional>

class QSocketNotifier;

namespace lumaquill::shell {

// Turns SIGINT (Ctrl+C in a terminal) and SIGTERM (a logout, `kill`) into a call of `quit` on the
// main thread, so the process ends the way the tray's Quit ends it instead of by the signals'
// default action, which leaves the single-instance socket and lock behind.
//
// The handler only writes to a pipe (the one thing a signal handler may safely do); the event loop
// reads it. One instance at a time; main thread, after the QApplication exists. Destruction puts
// the earlier signal actions back.
class QuitOnSignals : public QObject {
 public:
  explicit QuitOnSignals(std::function<void()> quit);
  ~QuitOnSignals() override;
  QuitOnSignals(const QuitOnSignals&) = delete;
  QuitOnSignals& operator=(const QuitOnSignals&) = delete;

  // Whether the handlers are in place (the pipe or sigaction can fail; the signals then keep
  // their default action).
  bool installed() const { return notifier_ != nullptr; }

 private:
  std::function<void()> quit_;
  QSocketNotifier* notifier_ = nullptr;
};

}  // namespace lumaquill::shell
