#pragma once

#include <QObject>
#include <QTimer>
#include <chrono>

namespace lumaquill::shell {

class WebWindow;

// How long a hidden main window keeps its page: 60 s, unless LUMAQUILL_PAGE_RELEASE_GRACE_MS
// holds a whole number of milliseconds (tests and benchmarks set it short).
//
// A minute covers closing the window and opening it again to check something, which stays
// instant; a tray app then spends hours hidden, where the minute's memory does not count.
std::chrono::milliseconds page_release_grace();

// Releases a window's page once the window has stayed hidden for `grace`, then gives the freed
// heap back to the system. Showing the window within the grace keeps the page; showing it later
// makes a new one (WebWindow does that). A child of the window; main thread.
class HiddenPageRelease : public QObject {
  Q_OBJECT

 public:
  HiddenPageRelease(WebWindow* window, std::chrono::milliseconds grace);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void release();

  WebWindow* window_;
  QTimer grace_timer_;
};

}  // namespace lumaquill::shell
