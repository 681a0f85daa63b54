#pragma once

#include <vector>

#include <QObject>
#include <QString>

class QDBusPendingCallWatcher;

namespace lumaquill::shell {

// System notifications: on Linux the freedesktop notification server on the session bus.
class DesktopNotifications : public QObject {
  Q_OBJECT

 public:
  explicit DesktopNotifications(QString app_name, QObject* parent = nullptr);

  // Shows one notification, text exactly as given. Any thread; returns at once. A missing or
  // failing notification server is ignored.
  void show(const QString& title, const QString& body);

 private:
  struct Notification {
    QString title;
    QString body;
  };

  // The rest runs on the object's thread, so the capability cache needs no lock.
  void send_when_ready(Notification notification);
  void take_capabilities(QDBusPendingCallWatcher* reply);
  void send(const Notification& notification) const;

  enum class Capabilities { unknown, asking, known };

  QString app_name_;
  Capabilities capabilities_ = Capabilities::unknown;
  bool body_markup_ = false;
  std::vector<Notification> waiting_for_capabilities_;
};

}  // namespace lumaquill::shell
