/*
 * Sends notifications to the freedesktop notification server on the session bus. Each public show
 * call queues its notification onto the object's thread. The first one asks the server for its
 * capabilities and holds every notification until the answer comes; each is then sent plain, with
 * one action, or with choices, depending on what it carries and whether the server advertises
 * actions. Notifications with an action or choices are remembered under the id the server returns.
 * The server's ActionInvoked and NotificationClosed signals, connected once, look that id up to
 * show a follow-up, run a choice or forget it.
 */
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

// Every call and signal subscription below uses these three names; the service and the interface
// share one name.
const QString service = QStringLiteral("org.freedesktop.Notifications");
const QString path = QStringLiteral("/org/freedesktop/Notifications");
const QString interface = QStringLiteral("org.freedesktop.Notifications");

// Servers that advertise body markup would otherwise read the user's text as markup.
QString escape_markup(const QString& text) {
  QString escaped;
  escaped.reserve(text.size());
  // Only &, < and > are replaced, so "a<b & c" becomes "a&lt;b &amp; c"; quotes pass unchanged.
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

// The Notify call's action list: each key followed by its label.
QStringList keys_and_labels(const std::vector<DesktopNotifications::Action>& actions) {
  QStringList list;
  // For example {yes, "Yes"} and {no, "No"} give ["yes", "Yes", "no", "No"].
  for (const auto& action : actions) list << action.key << action.label;
  return list;
}

// True only when choices exist and at least one of them keeps the notification open; absent or
// empty choices give false. This decides the resident hint when sending, and whether finish must
// close the notification.
bool keeps_open(const std::optional<DesktopNotifications::Choices>& choices) {
  return choices && std::any_of(choices->actions.begin(), choices->actions.end(),
                                [](const auto& action) { return action.keeps_open; });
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
                                            const Action& action, const FollowUp& follow_up,
                                            const std::optional<Choices>& beside) {
  // The lambda captures a copy of every argument, so the caller's objects may go away once this
  // returns.
  QMetaObject::invokeMethod(
      this,
      [this,
       notification = Notification{title, body, Offered{action, follow_up, beside}}]() mutable {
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

// In the known state the notification goes out at once. In the asking state it only queues. In the
// unknown state it queues and starts the single GetCapabilities call, whose answer sends the whole
// queue in the order shown.
void DesktopNotifications::send_when_ready(Notification notification) {
  if (capabilities_ == Capabilities::known) {
    send(notification);
    return;
  }
  waiting_for_capabilities_.push_back(std::move(notification));
  if (capabilities_ == Capabilities::asking) return;

  auto bus = QDBusConnection::sessionBus();
  // Without a bus nothing can be sent: the queue is dropped and the state stays unknown, so the
  // next show tries the bus again.
  if (!bus.isConnected()) {
    report_missing_notification_server(bus.lastError().message());
    waiting_for_capabilities_.clear();
    return;
  }
  // Set before the call goes out, so shows arriving meanwhile only queue.
  capabilities_ = Capabilities::asking;
  const auto call = bus.asyncCall(
      QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("GetCapabilities")));
  auto* watcher = new QDBusPendingCallWatcher(call, this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          &DesktopNotifications::take_capabilities);
}

void DesktopNotifications::take_capabilities(QDBusPendingCallWatcher* reply) {
  // deleteLater, not delete, because the watcher is still emitting the signal that called this.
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
  // Both flags are read once here and kept while the state stays known.
  body_markup_ = capabilities.value().contains(QStringLiteral("body-markup"));
  actions_ = capabilities.value().contains(QStringLiteral("actions"));
  // std::exchange takes the whole queue and leaves the member empty; send never queues, so nothing
  // is added back.
  for (const auto& notification : std::exchange(waiting_for_capabilities_, {})) {
    send(notification);
  }
}

QDBusMessage DesktopNotifications::notify_message(const QString& title, const QString& body,
                                                  const QStringList& actions, bool resident) const {
  // Arguments in Notify's order: app name, replaces-id 0 for a new notification, empty icon,
  // summary, body, actions, hints, and timeout -1 for the server's default. Only the body is
  // escaped, as body markup concerns the body.
  auto message = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Notify"));
  QVariantMap hints;
  if (resident) hints.insert(QStringLiteral("resident"), true);
  message << app_name_ << 0u << QString() << title << (body_markup_ ? escape_markup(body) : body)
          << actions << hints << -1;
  return message;
}

void DesktopNotifications::send(const Notification& notification) {
  // An action is checked first whatever actions_ says, since send_with_action does its own
  // fallback. Choices on a server without actions fall through to a plain notification and are
  // dropped.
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
    // The follow-up replaces the first notification and is sent plain; its choices are not passed
    // on.
    const auto& follow_up = notification.offered->follow_up;
    send(Notification{follow_up.title, follow_up.body});
    return;
  }
  // Connects the server's signals on first use; later calls return at once.
  listen_for_actions();
  const auto& offered = *notification.offered;
  // The offered action comes first, then the choices beside it: {open, "Open"} with {snooze,
  // "Snooze"} gives ["open", "Open", "snooze", "Snooze"].
  QStringList actions{offered.action.key, offered.action.label};
  if (offered.beside) actions << keys_and_labels(offered.beside->actions);
  // The offer is stored only once the server answers with its id; insert_or_assign replaces any
  // entry still held under a reused id.
  send_for_id(
      notify_message(notification.title, notification.body, actions, keeps_open(offered.beside)),
      [this, offered](uint id) { offers_.insert_or_assign(id, offered); });
}

void DesktopNotifications::send_with_choices(const Notification& notification) {
  listen_for_actions();
  send_for_id(
      notify_message(notification.title, notification.body,
                     keys_and_labels(notification.choices->actions),
                     keeps_open(notification.choices)),
      [this, choices = *notification.choices](uint id) { choices_.insert_or_assign(id, choices); });
}

void DesktopNotifications::send_for_id(const QDBusMessage& message,
                                       std::function<void(uint)> take_id) {
  // On an error reply take_id is not called, so nothing is remembered and later signals for that
  // id are ignored.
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
  // Stays false when either connect fails, so the next notification with actions tries again.
  listening_ = bus.connect(service, path, interface, QStringLiteral("ActionInvoked"), this,
                           SLOT(take_action(uint, QString))) &&
               bus.connect(service, path, interface, QStringLiteral("NotificationClosed"), this,
                           SLOT(forget_closed(uint, uint)));
}

void DesktopNotifications::take_action(uint id, const QString& action_key) {
  // A notification with choices alone is found in choices_; one with an action is found in
  // offers_.
  if (const auto chosen = choices_.find(id); chosen != choices_.end()) {
    take_choice(id, chosen->second, action_key);
    return;
  }
  const auto offer = offers_.find(id);
  if (offer == offers_.end()) return;
  // The server reports the key "default" when the notification itself is activated; that counts as
  // the offered action.
  if (action_key == offer->second.action.key || action_key == QStringLiteral("default")) {
    // Copied first, because finish erases the entry that holds it.
    const FollowUp follow_up = offer->second.follow_up;
    finish(id, keeps_open(offer->second.beside));
    // Sent directly: the capabilities are already known once a notification with actions has been
    // shown.
    send(Notification{follow_up.title, follow_up.body, std::nullopt, follow_up.choices});
    return;
  }
  // Any other key is looked up among the choices beside the action; a key nobody offered is
  // ignored.
  if (offer->second.beside) take_choice(id, *offer->second.beside, action_key);
}

void DesktopNotifications::take_choice(uint id, Choices choices, const QString& action_key) {
  const auto& actions = choices.actions;
  const auto action = std::find_if(actions.begin(), actions.end(), [&](const Action& offered) {
    return offered.key == action_key;
  });
  if (action == actions.end()) return;
  // An action that keeps the notification leaves its entry, so the other choices still answer; any
  // other erases it and closes a resident notification.
  if (!action->keeps_open) finish(id, keeps_open(choices));
  // Runs after finish and from the copy, so it still works when the stored entry is gone; an empty
  // function is skipped.
  if (choices.on_choice) choices.on_choice(action_key);
}

void DesktopNotifications::finish(uint id, bool resident) {
  // Erasing an id that is absent from a map does nothing.
  offers_.erase(id);
  choices_.erase(id);
  if (!resident) return;
  // The server keeps a resident notification on screen, with choices that no longer answer.
  auto close =
      QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("CloseNotification"));
  close << id;
  QDBusConnection::sessionBus().send(close);
}

// The server has already closed it, whatever the reason, so no CloseNotification is sent.
void DesktopNotifications::forget_closed(uint id, uint /*reason*/) { finish(id, false); }

}  // namespace lumaquill::shell
