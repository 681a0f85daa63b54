#pragma once

#include <QWebEnginePage>

namespace lumaquill::shell {

// A page that never leaves the app's origin and never opens windows of its own: links to other
// sites go through the URL opener instead.
class AppPage : public QWebEnginePage {
  Q_OBJECT

 public:
  using QWebEnginePage::QWebEnginePage;

 protected:
  bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool is_main_frame) override;
  QWebEnginePage* createWindow(WebWindowType type) override;
};

}  // namespace lumaquill::shell
