#pragma once

#include <QObject>
#include <QString>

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
  QString app_name_;
};

}  // namespace lumaquill::shell
