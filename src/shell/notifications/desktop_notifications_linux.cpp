#include "shell/notifications/desktop_notifications.h"

#include "shell/notifications/notification_server_notice.h"

#include <algorithm>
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

void DesktopNotifications::show_with_action(const QString& title, const QString& body,
                                            const Action& action, const FollowUp& follow_up) {
  QMetaObject::invokeMethod(
      this,
      [this, notification = Notification{title, body, Offered{action, follow_up}}]() mutable {
        send_when_ready(std::move(notification));
      },
      Qt::QueuedConnection);
}

void DesktopNotifications::show_with_choices(const QString& title, const QString& body,
                                             const Choices& choices) {
  QMetaObject::invokeMethod(
      this,
      [this, notification = Notification{title, body, std::nullopt, choices}]() mutable {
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
  actions_ = capabilities.value().contains(QStringLiteral("actions"));
  for (const auto& notification : std::exchange(waiting_for_capabilities_, {})) {
    send(notification);
  }
}

QDBusMessage DesktopNotifications::notify_message(const QString& title, const QString& body,
                                                  const QStringList& actions) const {
  auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
  message << app_name_ << 0u << QString() << title << (body_markup_ ? escape_markup(body) : body)
          << actions << QVariantMap() << -1;
  return message;
}

void DesktopNotifications::send(const Notification& notification) {
  if (notification.offered) {
    send_with_action(notification);
    return;
  }
  if (notification.choices && actions_) {
    send_with_choices(notification);
    return;
  }
  // The reply (the notification id) is of no use: send without waiting for it.
  QDBusConnection::sessionBus().send(notify_message(notification.title, notification.body, {}));
}

void DesktopNotifications::send_with_action(const Notification& notification) {
  if (!actions_) {
    const auto& follow_up = notification.offered->follow_up;
    send(Notification{follow_up.title, follow_up.body});
    return;
  }
  listen_for_actions();
  send_for_id(
      notify_message(notification.title, notification.body,
                     {notification.offered->action.key, notification.offered->action.label}),
      [this, offered = *notification.offered](uint id) { offers_.insert_or_assign(id, offered); });
}

void DesktopNotifications::send_with_choices(const Notification& notification) {
  listen_for_actions();
  QStringList actions;
  for (const auto& action : notification.choices->actions) actions << action.key << action.label;
  send_for_id(
      notify_message(notification.title, notification.body, actions),
      [this, choices = *notification.choices](uint id) { choices_.insert_or_assign(id, choices); });
}

void DesktopNotifications::send_for_id(const QDBusMessage& message,
                                       std::function<void(uint)> take_id) {
  const auto call = QDBusConnection::sessionBus().asyncCall(message);
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [take_id = std::move(take_id)](QDBusPendingCallWatcher* reply) {
            reply->deleteLater();
            const QDBusPendingReply<uint> id = *reply;
            if (!id.isError()) take_id(id.value());
          });
}

// The server's signals go to every client; only ids this object was given are acted on.
void DesktopNotifications::listen_for_actions() {
  if (listening_) return;
  auto bus = QDBusConnection::sessionBus();
  listening_ = bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(take_action(uint, QString))) &&
               bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                           SLOT(forget_closed(uint, uint)));
}

void DesktopNotifications::take_action(uint id, const QString& action_key) {
  if (const auto chosen = choices_.find(id); chosen != choices_.end()) {
    take_choice(chosen, action_key);
    return;
  }
  const auto offer = offers_.find(id);
  if (offer == offers_.end()) return;
  if (action_key != offer->second.action.key && action_key != QStringLiteral("default")) return;
  const FollowUp follow_up = offer->second.follow_up;
  offers_.erase(offer);
  send(Notification{follow_up.title, follow_up.body, std::nullopt, follow_up.choices});
}

void DesktopNotifications::take_choice(std::map<uint, Choices>::iterator chosen,
                                       const QString& action_key) {
  const auto& actions = chosen->second.actions;
  const bool offered = std::any_of(actions.begin(), actions.end(),
                                   [&](const Action& action) { return action.key == action_key; });
  if (!offered) return;
  const auto on_choice = std::move(chosen->second.on_choice);
  choices_.erase(chosen);
  if (on_choice) on_choice(action_key);
}

void DesktopNotifications::forget_closed(uint id, uint /*reason*/) {
  offers_.erase(id);
  choices_.erase(id);
}

}  // namespace lumaquill::shell
