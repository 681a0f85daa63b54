#pragma once

// The recording notification server (tests/support/dbus/notification_recorder.py) on a private
// session bus, for tests of what reaches the desktop's notifications.
#include <gtest/gtest.h>

#include <csignal>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace lumaquill::shell::testing {

// A private session bus for the whole run, so no test reaches a desktop's real notification server.
class PrivateSessionBus : public ::testing::Environment {
 public:
  void SetUp() override {
    QProcess daemon;
    daemon.start(QStringLiteral("dbus-daemon"),
                 {QStringLiteral("--session"), QStringLiteral("--fork"),
                  QStringLiteral("--print-address=1"), QStringLiteral("--print-pid=1")});
    ASSERT_TRUE(daemon.waitForFinished(10000)) << "dbus-daemon did not start";
    const auto lines = QString::fromUtf8(daemon.readAllStandardOutput()).split(u'\n');
    ASSERT_GE(lines.size(), 2);
    pid_ = lines[1].trimmed().toLongLong();
    qputenv("DBUS_SESSION_BUS_ADDRESS", lines[0].trimmed().toUtf8());
  }
  void TearDown() override {
    if (pid_ > 0) ::kill(static_cast<pid_t>(pid_), SIGTERM);
  }

 private:
  qint64 pid_ = 0;
};

// Runs the recording notification server; every Notify call it receives is one JSON line.
class Recorder {
 public:
  explicit Recorder(bool body_markup, const QStringList& options = {})
      : output_(directory_.filePath(QStringLiteral("notify.jsonl"))) {
    QStringList arguments{QStringLiteral(LUMAQUILL_NOTIFICATION_RECORDER), output_};
    if (!body_markup) arguments << QStringLiteral("--no-body-markup");
    arguments << options;
    process_.start(QStringLiteral("/usr/bin/python3"), arguments);
    const QDeadlineTimer deadline(10000);
    while (!process_.readAllStandardError().contains("ready") && !deadline.hasExpired()) {
      process_.waitForReadyRead(100);
    }
  }
  Recorder(const Recorder&) = delete;
  Recorder& operator=(const Recorder&) = delete;
  ~Recorder() {
    process_.kill();
    process_.waitForFinished();
  }

  void pause() const { ::kill(static_cast<pid_t>(process_.processId()), SIGSTOP); }
  void resume() const { ::kill(static_cast<pid_t>(process_.processId()), SIGCONT); }

  // The Notify calls received so far, after running the event loop until there are `count` of
  // them or a generous deadline passes.
  QList<QJsonObject> received(qsizetype count) const {
    QList<QJsonObject> calls;
    const QDeadlineTimer deadline(10000);
    do {
      QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
      calls.clear();
      for (const auto& record : records()) {
        if (!record.contains(QStringLiteral("close"))) calls << record;
      }
    } while (calls.size() < count && !deadline.hasExpired());
    return calls;
  }

  // The ids the server was asked to close (CloseNotification) so far, in order.
  QList<int> closed() const {
    QList<int> ids;
    for (const auto& record : records()) {
      if (record.contains(QStringLiteral("close"))) ids << record[QStringLiteral("close")].toInt();
    }
    return ids;
  }

 private:
  QList<QJsonObject> records() const {
    QList<QJsonObject> all;
    QFile file(output_);
    if (file.open(QIODevice::ReadOnly)) {
      for (const auto& line : file.readAll().split('\n')) {
        if (!line.isEmpty()) all << QJsonDocument::fromJson(line).object();
      }
    }
    return all;
  }

  QTemporaryDir directory_;
  QString output_;
  QProcess process_;
};

// Runs the event loop for a while so that queued work and bus replies are handled.
inline void run_events_for(int milliseconds) {
  const QDeadlineTimer deadline(milliseconds);
  while (!deadline.hasExpired()) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
}

}  // namespace lumaquill::shell::testing
