/*
 * Handles the profile's download requests. A download from the main window's page is held while a
 * modal "Save as" dialog asks where to put it. The dialog starts at the engine's suggested folder
 * and name, with a filter matching a .csv or .tsv suffix. The chosen path is split into folder and
 * file name on the request before it is accepted; anything else is cancelled.
 */
#include "shell/window/download_saver.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QWebEngineDownloadRequest>
#include <QWebEngineProfile>

#include "shell/window/web_window.h"

namespace lumaquill::shell {

namespace {

QString file_filter(const QString& suggested_name) {
  const QString suffix = QFileInfo(suggested_name).suffix().toLower();
  // The suffix is lower-cased first, so "Words.CSV" also gets the CSV filter.
  if (suffix == QLatin1String("csv")) return QObject::tr("CSV files (*.csv);;All files (*)");
  if (suffix == QLatin1String("tsv")) return QObject::tr("TSV files (*.tsv);;All files (*)");
  return QObject::tr("All files (*)");
}

// Reports a save that failed once the engine gives up on it.
void report_failure(QWebEngineDownloadRequest* download, QWidget* parent) {
  QObject::connect(
      download, &QWebEngineDownloadRequest::stateChanged, parent,
      [download, parent](QWebEngineDownloadRequest::DownloadState state) {
        if (state != QWebEngineDownloadRequest::DownloadInterrupted) return;
        QMessageBox::warning(
            parent, QObject::tr("Export"),
            QObject::tr("The file could not be saved: %1").arg(download->interruptReasonString()));
      });
}

}  // namespace

DownloadSaver::DownloadSaver(QWebEngineProfile* profile, std::function<WebWindow*()> main_window)
    : QObject(profile), main_window_(std::move(main_window)) {
  connect(profile, &QWebEngineProfile::downloadRequested, this, &DownloadSaver::save);
}

void DownloadSaver::save(QWebEngineDownloadRequest* download) {
  WebWindow* main = main_window_();
  // If there is no main window, or the request comes from a page other than its own, the request
  // is cancelled.
  if (main == nullptr || download->page() != main->page()) {
    download->cancel();
    return;
  }
  const QString suggested =
      QDir(download->downloadDirectory()).filePath(download->downloadFileName());
  // Modal: the engine waits for accept() or cancel() until the dialog is answered.
  const QString chosen = QFileDialog::getSaveFileName(main, tr("Save as"), suggested,
                                                      file_filter(download->downloadFileName()));
  if (chosen.isEmpty()) {
    download->cancel();
    return;
  }
  const QFileInfo target(chosen);
  // A chosen path of "/home/u/words.csv" gives the folder "/home/u" and the name "words.csv".
  download->setDownloadDirectory(target.absolutePath());
  download->setDownloadFileName(target.fileName());
  // This is hooked up before accept(), so an interruption after it still reaches the message box
  // over the main window.
  report_failure(download, main);
  download->accept();
}

}  // namespace lumaquill::shell
