#include "shell/window/hidden_page_release.h"

#include <QByteArray>
#include <QEvent>
#include <cstdlib>

#include "shell/window/web_window.h"

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace lumaquill::shell {

namespace {

constexpr std::chrono::milliseconds default_grace{60'000};
// The engine finishes tearing the page down in later turns of the event loop; the heap is
// trimmed once that is over.
constexpr std::chrono::milliseconds trim_delay{1'000};

void return_free_heap() {
#if defined(__GLIBC__)
  malloc_trim(0);
#endif
}

}  // namespace

std::chrono::milliseconds page_release_grace() {
  bool ok = false;
  const long long grace = qEnvironmentVariable("LUMAQUILL_PAGE_RELEASE_GRACE_MS").toLongLong(&ok);
  return ok && grace >= 0 ? std::chrono::milliseconds(grace) : default_grace;
}

HiddenPageRelease::HiddenPageRelease(WebWindow* window, std::chrono::milliseconds grace)
    : QObject(window), window_(window) {
  grace_timer_.setSingleShot(true);
  grace_timer_.setInterval(grace);
  connect(&grace_timer_, &QTimer::timeout, this, &HiddenPageRelease::release);
  window->installEventFilter(this);
}

bool HiddenPageRelease::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_) {
    if (event->type() == QEvent::Hide) grace_timer_.start();
    if (event->type() == QEvent::Show) grace_timer_.stop();
  }
  return false;
}

void HiddenPageRelease::release() {
  // A minimised window counts as shown: it comes back without a new page.
  if (window_->isVisible() || window_->page() == nullptr) return;
  window_->release_page();
  QTimer::singleShot(trim_delay, this, &return_free_heap);
}

}  // namespace lumaquill::shell
