#include "shell/window/web_window.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QScreen>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWebChannel>
#include <QWebEngineView>
#include <QWheelEvent>

#include "shell/page/app_origin.h"
#include "shell/page/app_page.h"
#include "shell/window/hidden_page_release.h"

namespace lumaquill::shell {

namespace {
constexpr const char* main_window_label = "main";
constexpr const char* bridge_object_name = "lumaquillBridge";

// The engine zooms the page on Ctrl+wheel and Ctrl +/-/0; the app's pages have a fixed scale.
bool is_zoom_gesture(const QEvent& event) {
  if (event.type() == QEvent::Wheel) {
    return static_cast<const QWheelEvent&>(event).modifiers().testFlag(Qt::ControlModifier);
  }
  if (event.type() != QEvent::KeyPress && event.type() != QEvent::ShortcutOverride) return false;
  const auto& key = static_cast<const QKeyEvent&>(event);
  if (!key.modifiers().testFlag(Qt::ControlModifier)) return false;
  switch (key.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Minus:
    case Qt::Key_Equal:
    case Qt::Key_0:
      return true;
    default:
      return false;
  }
}

}  // namespace

WebWindow::WebWindow(const WindowOptions& options, QWebEngineProfile* profile,
                     WebBridge::CallHandler handler)
    : label_(options.label), url_(options.url), profile_(profile), handler_(std::move(handler)) {
  if (label_ == QLatin1String(main_window_label)) {
    // The main window spends most of its life hidden in the tray.
    new HiddenPageRelease(this, page_release_grace());
  } else {
    setAttribute(Qt::WA_DeleteOnClose);
  }
  setWindowTitle(options.title);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);

  if (options.resizable) {
    resize(options.width, options.height);
  } else {
    setFixedSize(options.width, options.height);
  }
  if (options.center) {
    if (const QScreen* target = screen())
      move(target->availableGeometry().center() - rect().center());
  }
  // The desktop's usual keys: Close Window closes (the main window hides), Quit ends the app.
  connect(new QShortcut(QKeySequence::Close, this), &QShortcut::activated, this, &QWidget::close);
  connect(new QShortcut(QKeySequence::Quit, this), &QShortcut::activated, qApp,
          &QCoreApplication::quit);

  // The engine's input widget inside the view is created and replaced as it likes, so the
  // gestures are caught on their way through the application.
  qApp->installEventFilter(this);
}

void WebWindow::ensure_page() {
  if (view_ != nullptr) return;
  view_ = new QWebEngineView(this);
  auto* page = new AppPage(profile_, view_);
  bridge_ = new WebBridge(label_, page, handler_, this);
  auto* channel = new QWebChannel(page);
  channel->registerObject(QLatin1String(bridge_object_name), bridge_);
  page->setWebChannel(channel);
  view_->setPage(page);
  // The UI cancels the context menu itself; the view offers none either.
  view_->setContextMenuPolicy(Qt::NoContextMenu);
  layout()->addWidget(view_);
  page->setUrl(url_);
}

void WebWindow::release_page() {
  if (view_ == nullptr) return;
  // The page never leaves the app's origin; the check keeps a blank page from being remembered.
  if (const QUrl current = view_->page()->url(); is_app_origin(current)) url_ = current;
  // The page, its web channel and the engine's renderer for it go with the view.
  delete view_;
  view_ = nullptr;
  delete bridge_;
  bridge_ = nullptr;
  // The native window's drawing surfaces (the GL textures its page was composed in, about
  // 20 MiB in software rendering) outlive the page; a hidden window swaps its native window for
  // a new one, which frees them. Making the new one now keeps its cost out of the next show.
  // Moving the widget to where it was asks for that place: a new native window is otherwise
  // placed as if never shown.
  if (!isVisible()) {
    destroy();
    move(pos());
    create();
  }
}

void WebWindow::send_event(const QString& name, const QString& payload_json) {
  if (bridge_ != nullptr) bridge_->send_event(name, payload_json);
}

bool WebWindow::eventFilter(QObject* watched, QEvent* event) {
  if (!is_zoom_gesture(*event)) return false;
  const auto* target = qobject_cast<QWidget*>(watched);
  return target != nullptr && target->window() == this;
}

QWebEnginePage* WebWindow::page() const { return view_ != nullptr ? view_->page() : nullptr; }

void WebWindow::unminimize() { setWindowState(windowState() & ~Qt::WindowMinimized); }

void WebWindow::give_focus() {
  raise();
  activateWindow();
  if (view_ != nullptr) view_->setFocus();
}

void WebWindow::closeEvent(QCloseEvent* event) {
  if (label_ == QLatin1String(main_window_label)) {
    // The application lives on in the tray; the page stays as it is until it is released.
    event->ignore();
    hide();
    return;
  }
  event->accept();
  emit closing(this);
}

void WebWindow::showEvent(QShowEvent* event) {
  ensure_page();
  QWidget::showEvent(event);
}

}  // namespace lumaquill::shell
