// The engine's floor for the start-up benchmark: the least a Qt WebEngine program does to show a
// page of a given size in an 800×600 window from a custom scheme. LumaQuill's start is measured
// against it in the same run.
//
//   lumaquill_web_view_floor <page bytes>
//
// The page is built in memory: a small document padded with a comment to the requested size, so
// the engine parses as many bytes as the app's own front end.
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>
#include <QWebEngineUrlSchemeHandler>
#include <QWebEngineView>

#include <cstdlib>

namespace {

constexpr const char* scheme = "floor";

QByteArray make_page(qsizetype size) {
  QByteArray page =
      "<!doctype html><html><head><meta charset=\"utf-8\"><title>floor</title></head>"
      "<body><h1>Floor</h1><p>A static page of the same size as the app's front end.</p>"
      "<!--";
  const QByteArray tail = "--></body></html>";
  const qsizetype padding = size - page.size() - tail.size();
  if (padding > 0) {
    page.append(padding, 'x');
  }
  page.append(tail);
  return page;
}

class PageHandler : public QWebEngineUrlSchemeHandler {
 public:
  explicit PageHandler(QByteArray page) : page_(std::move(page)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    auto* buffer = new QBuffer(job);
    buffer->setData(page_);
    job->reply("text/html", buffer);
  }

 private:
  QByteArray page_;
};

}  // namespace

int main(int argc, char* argv[]) {
  const qsizetype page_bytes = argc > 1 ? std::atoll(argv[1]) : 0;

  QWebEngineUrlScheme floor_scheme(scheme);
  floor_scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  floor_scheme.setFlags(QWebEngineUrlScheme::SecureScheme | QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(floor_scheme);

  QApplication app(argc, argv);
  PageHandler handler(make_page(page_bytes));
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(scheme, &handler);

  QWebEngineView view;
  view.resize(800, 600);
  view.setWindowTitle("floor");
  view.load(QUrl(QString(scheme) + "://page/"));
  view.show();
  return app.exec();
}
