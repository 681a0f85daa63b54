#pragma once

#include <QObject>
#include <functional>

class QWebEngineDownloadRequest;
class QWebEngineProfile;

namespace lumaquill::shell {

class WebWindow;

// Saves what the main window's page downloads (an exported word list) where the user chooses in
// a "Save as" dialog; a download started by any other page, or one the user cancels, is refused.
// A save that fails is reported in a message box. Main thread; lives as long as `profile`, which
// owns it.
class DownloadSaver : public QObject {
  Q_OBJECT

 public:
  // `main_window` gives the main window, or nullptr while there is none.
  DownloadSaver(QWebEngineProfile* profile, std::function<WebWindow*()> main_window);

 private:
  void save(QWebEngineDownloadRequest* download);

  std::function<WebWindow*()> main_window_;
};

}  // namespace lumaquill::shell
