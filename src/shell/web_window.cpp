/*
 * Builds a top-level window around one web view. The page is made on the shared profile and
 * carries a WebBridge published over a QWebChannel; it loads options.url once the window is sized
 * and placed. Closing the window labelled "main" only hides it. Any other window accepts the close
 * and emits closing, and because it has WA_DeleteOnClose it is deleted afterwards.
 */
#include "shell/web_window.h"

#include <QCloseEvent>
#include <QScreen>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>

#include "shell/app_page.h"

namespace lumaquill::shell {

namespace {
constexpr const char* main_window_label = "main";
constexpr const char* bridge_object_name = "lumaquillBridge";
}  // namespace

WebWindow::WebWindow(const WindowOptions& options, QWebEngineProfile* profile, WebBridge::CallHandler handler)
    : label_(options.label), view_(new QWebEngineView(this)) {
  if (label_ != QLatin1String(main_window_label)) setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(options.title);

  auto* page = new AppPage(profile, view_);
  bridge_ = new WebBridge(label_, page, std::move(handler), this);
  auto* channel = new QWebChannel(page);
  channel->registerObject(QLatin1String(bridge_object_name), bridge_);
  page->setWebChannel(channel);
  view_->setPage(page);
  // The UI cancels the context menu itself; the view offers none either.
  view_->setContextMenuPolicy(Qt::NoContextMenu);

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(view_);

  if (options.resizable) {
    resize(options.width, options.height);
  } else {
    setFixedSize(options.width, options.height);
  }
  if (options.center) {
    // Centres the window by moving it so the two centres meet. An available area of 1920x1040 at
    // the origin has centre (959,519), and an 800x600 window's rect centre is (399,299), so the
    // window moves to (560,220).
    if (const QScreen* target = screen()) move(target->availableGeometry().center() - rect().center());
  }
  page->setUrl(options.url);
}

void WebWindow::unminimize() { setWindowState(windowState() & ~Qt::WindowMinimized); }

void WebWindow::give_focus() {
  raise();
  activateWindow();
  view_->setFocus();
}

void WebWindow::closeEvent(QCloseEvent* event) {
  if (label_ == QLatin1String(main_window_label)) {
    // The application lives on in the tray; the page and everything in it stay as they are.
    event->ignore();
    hide();
    return;
  }
  event->accept();
  emit closing(this);
}

}  // namespace lumaquill::shell
