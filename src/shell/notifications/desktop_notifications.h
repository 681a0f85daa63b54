#pragma once

#include <functional>
#include <map>
#include <optional>
#include <vector>

#include <QObject>
#include <QString>
#include <QStringList>

class QDBusMessage;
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

  struct Action {
    QString key;
    QString label;
    // Taking it keeps the notification and its other actions: a notification offering such an
    // action is sent with the "resident" hint, and one taken closes it only on a server that
    // ignores that hint. A notification's own action (show_with_action) never keeps it.
    bool keeps_open = false;
  };
  // Actions offered as choices, and what is told the key of the one the user takes (on the
  // object's thread); the notification itself, or closing it, is no choice. Taking an action that
  // does not keep the notification forgets the others, and closes a resident notification.
  struct Choices {
    std::vector<Action> actions;
    std::function<void(const QString& key)> on_choice;
  };
  // The second notification of a notification with one action, optionally with choices.
  struct FollowUp {
    QString title;
    QString body;
    std::optional<Choices> choices = std::nullopt;
  };

  // Shows a notification with one action, and the choices `beside` it if any. When the server
  // reports that action, or the default action, for it, `follow_up` is shown as a second
  // notification; a server that does not advertise the "actions" capability is sent `follow_up`
  // instead of the first. Any thread; returns at once.
  void show_with_action(const QString& title, const QString& body, const Action& action,
                        const FollowUp& follow_up,
                        const std::optional<Choices>& beside = std::nullopt);

  // Shows a notification offering `choices`; a server that does not advertise the "actions"
  // capability is sent the notification without them. Any thread; returns at once.
  void show_with_choices(const QString& title, const QString& body, const Choices& choices);

 private Q_SLOTS:
  void take_action(uint id, const QString& action_key);
  void forget_closed(uint id, uint reason);

 private:
  struct Offered {
    Action action;
    FollowUp follow_up;
    std::optional<Choices> beside = std::nullopt;
  };
  struct Notification {
    QString title;
    QString body;
    std::optional<Offered> offered = std::nullopt;  // for a notification with an action
    std::optional<Choices> choices = std::nullopt;  // for a notification with choices
  };

  // The rest runs on the object's thread, so the capability cache needs no lock.
  void send_when_ready(Notification notification);
  void take_capabilities(QDBusPendingCallWatcher* reply);
  void send(const Notification& notification);
  void send_with_action(const Notification& notification);
  void send_with_choices(const Notification& notification);
  // Sends a Notify call and hands the id the server answers with to `take_id`.
  void send_for_id(const QDBusMessage& message, std::function<void(uint)> take_id);
  // Runs the choice `action_key` if `choices` offer it; a copy, since taking it may forget them.
  void take_choice(uint id, Choices choices, const QString& action_key);
  // Forgets what notification `id` offers; closes it on the server when it was sent resident.
  void finish(uint id, bool resident);
  QDBusMessage notify_message(const QString& title, const QString& body, const QStringList& actions,
                              bool resident = false) const;
  void listen_for_actions();

  enum class Capabilities { unknown, asking, known };

  QString app_name_;
  Capabilities capabilities_ = Capabilities::unknown;
  bool body_markup_ = false;
  bool actions_ = false;
  std::vector<Notification> waiting_for_capabilities_;
  // Notifications shown with an action, by the server's id, until it reports the action or closes.
  std::map<uint, Offered> offers_;
  // Notifications shown with choices, by the server's id, until one is taken or it closes.
  std::map<uint, Choices> choices_;
  bool listening_ = false;
};

}  // namespace lumaquill::shell
