#include "shell/desktop_notifications.h"

#include "shell/notification_server_notice.h"

#include <utility>

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QMetaObject>
#include <QStringList>
#include <QVariantMap>

namespace lumaquill::shell {
namespace {

const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Servers that advertise body markup would otherwise read the user's text as markup.
QString escape_markup(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  for (const QChar c : text) {
    switch (c.unicode()) {
      case u'&':
        escaped += QStringLiteral("&amp;");
        break;
      case u'<':
        escaped += QStringLiteral("&lt;");
        break;
      case u'>':
        escaped += QStringLiteral("&gt;");
        break;
      default:
        escaped += c;
    }
  }
  return escaped;
}

}  // namespace

DesktopNotifications::DesktopNotifications(QString app_name, QObject* parent)
    : QObject(parent), app_name_(std::move(app_name)) {}

void DesktopNotifications::show(const QString& title, const QString& body) {
  // Always queued, also on the object's own thread: the caller never waits for the bus.
  QMetaObject::invokeMethod(
      this,
      [this, notification = Notification{title, body}]() mutable {
        send_when_ready(std::move(notification));
      },
      Qt::QueuedConnection);
}

void DesktopNotifications::send_when_ready(Notification notification) {
  if (capabilities_ == Capabilities::known) {
    send(notification);
    return;
  }
  waiting_for_capabilities_.push_back(std::move(notification));
  if (capabilities_ == Capabilities::asking) return;

  auto bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) {
    report_missing_notification_server(bus.lastError().message());
    waiting_for_capabilities_.clear();
    return;
  }
  capabilities_ = Capabilities::asking;
  const auto call = bus.asyncCall(
      QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities")));
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          &DesktopNotifications::take_capabilities);
}

void DesktopNotifications::take_capabilities(QDBusPendingCallWatcher* reply) {
  reply->deleteLater();
  const QDBusPendingReply<QStringList> capabilities = *reply;
  if (capabilities.isError()) {
    // No server (or a broken one): these notifications are lost, and the next one asks again, so
    // a server that starts later is still found.
    report_missing_notification_server(capabilities.error().message());
    capabilities_ = Capabilities::unknown;
    waiting_for_capabilities_.clear();
    return;
  }
  capabilities_ = Capabilities::known;
  body_markup_ = capabilities.value().contains(QStringLiteral("body-markup"));
  for (const auto& notification : std::exchange(waiting_for_capabilities_, {})) {
    send(notification);
  }
}

void DesktopNotifications::send(const Notification& notification) const {
  auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
  message << app_name_ << 0u << QString() << notification.title
          << (body_markup_ ? escape_markup(notification.body) : notification.body) << QStringList()
          << QVariantMap() << -1;
  // The reply (the notification id) is of no use: send without waiting for it.
  QDBusConnection::sessionBus().send(message);
}

}  // namespace lumaquill::shell
