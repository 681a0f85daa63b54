// The engine's floor for the start-up benchmark: the least a Qt WebEngine program does to show a
// page of a given size in an 800×600 window from a custom scheme. LumaQuill's start is measured
// against it in the same run.
//
//   lumaquill_web_view_floor <page bytes>
//   lumaquill_web_view_floor --serve <dist folder>
//
// The first form builds the page in memory: a small document padded with a comment to the
// requested size, so the engine parses as many bytes as the app's own front end. The second serves
// the front end's own files (without the app's core behind them), which splits the app's time
// into what its page costs and what its native side adds. The front end needs window.lumaquill:
// without it its first calls throw, React takes the whole page down, and whether anything was
// painted before that is a race. So the second form gives it a stand-in that answers every
// call at once and empty (no topics, nothing else).
#include <QApplication>
#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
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

// Answers "/" with the page, or with `folder`'s index.html and every other path from `folder`.
class PageHandler : public QWebEngineUrlSchemeHandler {
 public:
  PageHandler(QByteArray page, QString folder)
      : page_(std::move(page)), folder_(std::move(folder)) {}

  void requestStarted(QWebEngineUrlRequestJob* job) override {
    QByteArray body = page_;
    QByteArray type = "text/html";
    if (!folder_.isEmpty()) {
      const QString path = job->requestUrl().path();
      QFile file(QDir(folder_).filePath(path == "/" ? QStringLiteral("index.html") : path.mid(1)));
      if (!file.open(QIODevice::ReadOnly)) {
        job->fail(QWebEngineUrlRequestJob::UrlNotFound);
        return;
      }
      body = file.readAll();
      type = QMimeDatabase().mimeTypeForFile(file.fileName()).name().toUtf8();
    }
    auto* buffer = new QBuffer(job);
    buffer->setData(body);
    job->reply(type, buffer);
  }

 private:
  QByteArray page_;
  QString folder_;
};

QWebEngineScript stand_in_bridge() {
  QWebEngineScript script;
  script.setName(QStringLiteral("stand-in-bridge"));
  script.setSourceCode(
      QStringLiteral("window.lumaquill = Object.freeze({"
                     "  invoke: (name) => Promise.resolve(name === 'get_topics' ? [] : null),"
                     "  listen: () => Promise.resolve(() => {}),"
                     "});"));
  script.setInjectionPoint(QWebEngineScript::DocumentCreation);
  script.setWorldId(QWebEngineScript::MainWorld);
  return script;
}

}  // namespace

int main(int argc, char* argv[]) {
  const bool serve_folder = argc > 2 && QByteArray(argv[1]) == "--serve";
  const QString folder = serve_folder ? QString::fromLocal8Bit(argv[2]) : QString();
  const qsizetype page_bytes = !serve_folder && argc > 1 ? std::atoll(argv[1]) : 0;

  QWebEngineUrlScheme floor_scheme(scheme);
  floor_scheme.setSyntax(QWebEngineUrlScheme::Syntax::Host);
  floor_scheme.setFlags(QWebEngineUrlScheme::SecureScheme |
                        QWebEngineUrlScheme::LocalAccessAllowed);
  QWebEngineUrlScheme::registerScheme(floor_scheme);

  QApplication app(argc, argv);
  PageHandler handler(serve_folder ? QByteArray() : make_page(page_bytes), folder);
  QWebEngineProfile::defaultProfile()->installUrlSchemeHandler(scheme, &handler);
  if (serve_folder) QWebEngineProfile::defaultProfile()->scripts()->insert(stand_in_bridge());

  QWebEngineView view;
  view.resize(800, 600);
  view.setWindowTitle("floor");
  view.load(QUrl(QString(scheme) + "://page/"));
  view.show();
  return app.exec();
}
