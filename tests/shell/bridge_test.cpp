#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QEvent>
#include <QEventLoop>
#include <QRect>
#include <QUrl>
#include <QVariant>
#include <QWebEnginePage>
#include <QWindow>
#include <chrono>
#include <thread>

#include "shell/page/app_origin.h"
#include "shell/qt_app_handle.h"
#include "shell/window/hidden_page_release.h"
#include "shell/window/web_window.h"

namespace lumaquill::shell {
namespace {

// The scheme and the shared GL contexts must be set up before the test main creates the
// QApplication.
const bool engine_prepared = [] {
  QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
  register_app_scheme();
  return true;
}();

// Runs a script in the page and waits for its value; scripts that wait for a promise store the
// outcome in window.__outcome and this polls for it.
class PageDriver {
 public:
  explicit PageDriver(QWebEnginePage* page) : page_(page) {}

  QVariant run(const QString& script) {
    QVariant value;
    bool done = false;
    page_->runJavaScript(script, [&](const QVariant& result) {
      value = result;
      done = true;
    });
    wait_until([&] { return done; });
    return value;
  }

  QString outcome_of(const QString& promise) {
    run(QStringLiteral("window.__outcome = undefined; (%1).then(v => { window.__outcome = 'ok ' + "
                       "JSON.stringify(v); },"
                       " e => { window.__outcome = 'err ' + e; }); 0")
            .arg(promise));
    QString outcome;
    wait_until([&] {
      outcome =
          run(QStringLiteral("window.__outcome === undefined ? '' : window.__outcome")).toString();
      return !outcome.isEmpty();
    });
    return outcome;
  }

  template <typename Condition>
  static void wait_until(Condition condition, int timeout_ms = 20000) {
    QDeadlineTimer deadline(timeout_ms);
    while (!condition() && !deadline.hasExpired())
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }

 private:
  QWebEnginePage* page_;
};

class BridgeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(engine_prepared);
    handle_.set_app_commands(
        [](const std::string& name, const std::string& args, const Responder& respond) {
          if (name == "echo") {
            respond(args);
          } else if (name == "fail") {
            respond(Error{"boom"});
          } else if (name == "from_worker") {
            std::thread([respond] { respond(std::string(R"({"worker":true})")); }).detach();
          } else {
            return false;
          }
          return true;
        });
    window_ = open_window(QStringLiteral("about"));
    ASSERT_NE(window_, nullptr);
  }

  // Opens the about page in a new window with this label and waits until it has loaded.
  WebWindow* open_window(const QString& label) {
    WindowOptions options;
    options.label = label;
    options.url = resolve_app_url(QStringLiteral("about.html"));
    if (!handle_.create_window(options).ok()) return nullptr;
    WebWindow* window = handle_.find_window(label);
    return window != nullptr && loads(*window) ? window : nullptr;
  }

  static bool loads(WebWindow& window) {
    bool loaded = false;
    // Disconnected before `loaded` goes: later loads (refused navigations too) report as well.
    const QMetaObject::Connection connection = QObject::connect(
        window.page(), &QWebEnginePage::loadFinished, [&loaded](bool ok) { loaded = ok; });
    PageDriver::wait_until([&] { return loaded; });
    QObject::disconnect(connection);
    return loaded;
  }

  QtAppHandle handle_;
  WebWindow* window_ = nullptr;
};

TEST_F(BridgeTest, CommandsAnswerWithJsonOrTheErrorText) {
  PageDriver page(window_->page());
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('echo', {n: 1, f: 1.5, s: 'x'})"),
            R"(ok {"n":1,"f":1.5,"s":"x"})");
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('echo')"), "ok {}");
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('fail', {})"), "err boom");
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('no_such_command')"),
            "err command no_such_command not found");
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('from_worker')"), R"(ok {"worker":true})");
  // Shell operations are checked against the calling window: "about" may not open links.
  EXPECT_EQ(
      page.outcome_of("window.lumaquill.invoke('opener:open_url', {url: 'https://lumaquill.io'})"),
      "err opener:open_url not allowed for window about");
}

// Names are never turned into text: `5` must not become a command "5", nor an object whose
// toString() names one become that command; the raw channel refuses the same.
TEST_F(BridgeTest, NameThatIsNotAStringIsRefused) {
  PageDriver page(window_->page());
  for (const char* name : {"5", "null", "undefined", "['echo']", "new String('echo')",
                           "{toString() { return 'echo'; }}"}) {
    EXPECT_EQ(page.outcome_of(QStringLiteral("window.lumaquill.invoke(%1)").arg(name)),
              "err command name must be a string")
        << name;
  }
  const char* raw_call = R"(new Promise((resolve, reject) => new QWebChannel(qt.webChannelTransport,
      channel => {
        const bridge = channel.objects.lumaquillBridge;
        bridge.call_settled.connect((id, ok, text) => {
          if (id === 4242) (ok ? resolve : reject)(text);
        });
        bridge.invoke(4242, %1, '{}');
      })))";
  for (const char* name : {"5", "{}", "['echo']", "true"}) {
    EXPECT_EQ(page.outcome_of(QString::fromLatin1(raw_call).arg(name)),
              "err command name must be a string")
        << name;
  }
  // The raw channel answers with the result text itself.
  EXPECT_EQ(page.outcome_of(QString::fromLatin1(raw_call).arg("'echo'")), R"(ok "{}")");
}

TEST_F(BridgeTest, EventsReachListenersUntilTheyUnlisten) {
  PageDriver page(window_->page());
  page.outcome_of(
      "window.lumaquill.listen('update-available', p => { window.__events = (window.__events || "
      "[]).concat([p]); })"
      ".then(unlisten => { window.__unlisten = unlisten; })");
  handle_.emit_event("update-available", R"({"latestVersion":"0.5.0"})");
  PageDriver::wait_until([&] { return page.run("(window.__events || []).length").toInt() == 1; });
  EXPECT_EQ(page.run("JSON.stringify(window.__events)").toString(),
            R"([{"latestVersion":"0.5.0"}])");

  handle_.emit_event("auth-state-changed", "null");
  page.run("window.__unlisten()");
  handle_.emit_event("update-available", R"({"latestVersion":"0.6.0"})");
  // A round trip through the bridge after the emit shows the event had its chance to arrive.
  page.outcome_of("window.lumaquill.invoke('echo')");
  EXPECT_EQ(page.run("window.__events.length").toInt(), 1);
}

TEST_F(BridgeTest, PageNeverLeavesTheAppOrigin) {
  PageDriver page(window_->page());
  const QUrl start = window_->page()->url();
  // Neither needs the network to fail, so an allowed navigation would land within the wait.
  for (const char* target : {"lumaquill://elsewhere/", "https://example.invalid/"}) {
    page.run(QStringLiteral("location.href = '%1'; 0").arg(QLatin1String(target)));
    PageDriver::wait_until([&] { return window_->page()->url() != start; }, 1500);
    EXPECT_EQ(window_->page()->url(), start) << target;
  }
  EXPECT_EQ(page.outcome_of("window.lumaquill.invoke('echo')"), "ok {}");
}

// Notes, at a window's first Show event (before the window's own handler runs), the address its
// page was loading then; empty when it had no page yet.
class FirstShowWatcher : public QObject {
 public:
  QUrl loading_when_shown;
  bool shown = false;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* window = qobject_cast<WebWindow*>(watched);
    if (event->type() == QEvent::Show && window != nullptr && !shown) {
      shown = true;
      if (window->page() != nullptr) loading_when_shown = window->page()->url();
    }
    return false;
  }
};

// The engine starts the page's renderer while the window is being put on the screen.
TEST_F(BridgeTest, ShownWindowStartsItsPageBeforeItIsShown) {
  FirstShowWatcher watcher;
  QCoreApplication::instance()->installEventFilter(&watcher);
  WebWindow* window = open_window(QStringLiteral("first-show"));
  QCoreApplication::instance()->removeEventFilter(&watcher);
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(watcher.shown);
  EXPECT_EQ(watcher.loading_when_shown, resolve_app_url(QStringLiteral("about.html")));
}

TEST_F(BridgeTest, ReleasedPageComesBackOnItsRouteWithAWorkingBridge) {
  WebWindow* main = open_window(QStringLiteral("main"));
  ASSERT_NE(main, nullptr);
  PageDriver(main->page()).run("history.pushState({}, '', '/about.html?kept'); 0");
  // Moved as the desktop moves it, by its native window.
  main->windowHandle()->setPosition(main->pos() + QPoint(40, 30));
  PageDriver::wait_until([&] { return main->pos() == main->windowHandle()->position(); }, 2000);
  const QRect placed = main->geometry();
  const WId native_window = main->winId();
  main->hide();
  main->release_page();
  EXPECT_EQ(main->page(), nullptr);
  // Its drawing surfaces go with the native window it had.
  EXPECT_NE(main->internalWinId(), native_window);
  handle_.emit_event("update-available", "null");  // dropped while there is no page

  main->show();
  EXPECT_EQ(main->geometry(), placed);
  ASSERT_NE(main->page(), nullptr);
  ASSERT_TRUE(loads(*main));
  EXPECT_EQ(main->page()->url(), resolve_app_url(QStringLiteral("about.html?kept")));
  EXPECT_EQ(PageDriver(main->page()).outcome_of("window.lumaquill.invoke('echo', {n: 2})"),
            R"(ok {"n":2})");
}

TEST_F(BridgeTest, HiddenWindowKeepsItsPageForTheGraceOnly) {
  new HiddenPageRelease(window_, std::chrono::milliseconds(300));
  window_->hide();
  window_->show();
  PageDriver::wait_until([] { return false; }, 600);
  EXPECT_NE(window_->page(), nullptr) << "shown again within the grace";

  window_->hide();
  PageDriver::wait_until([&] { return window_->page() == nullptr; }, 5000);
  EXPECT_EQ(window_->page(), nullptr);
}

}  // namespace
}  // namespace lumaquill::shell
