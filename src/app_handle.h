#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "result.h"

namespace lumaquill {

// A window of the application, looked up by label. Every operation may be called from any thread:
// calls from other threads are carried out on the main thread, in the order they were made.
// An operation on a window that is gone does nothing.
class Window {
 public:
  virtual ~Window() = default;
  virtual void unminimize() = 0;
  virtual void show() = 0;
  virtual void hide() = 0;
  virtual void set_focus() = 0;
};

struct TrayMenuEntry {
  std::string id;  // empty for a separator
  std::string text;
};

enum class TrayEventKind { click, double_click, enter, move, leave };
enum class MouseButton { left, right, middle };
enum class ButtonState { up, down };

struct TrayIconEvent {
  TrayEventKind kind = TrayEventKind::click;
  MouseButton button = MouseButton::left;
  ButtonState state = ButtonState::up;
};

struct TrayConfig {
  std::string id;
  std::string tooltip;
  std::vector<TrayMenuEntry> menu;
  bool menu_on_left_click = false;
  std::function<void(const std::string& entry_id)> on_menu_event;
  std::function<void(const TrayIconEvent&)> on_icon_event;
};

// One of the buttons a notification offers.
struct NotificationChoice {
  std::string id;
  std::string label;
  // Taking it leaves the notification and its other choices in place (hearing the word before
  // answering); any other choice is the notification's last.
  bool keeps_open = false;
};

// Told the id of the choice the user took on a notification, on the main thread, at the time of
// the click. Once per notification, except for choices that keep it open, which are told each
// time until the notification closes or another choice is taken. Dismissing a notification tells
// nothing.
using ChoiceTaken = std::function<void(const std::string& choice_id)>;

// A notification that offers one action and, when the user takes it (or activates the
// notification), is followed by a second one.
struct ActionNotification {
  std::string title;
  std::string body;
  std::string action_id;
  std::string action_label;
  // The second notification; also what a notification service without actions shows instead of
  // the first (then without choices).
  std::string follow_up_title;
  std::string follow_up_body;
  // Choices offered on the second notification; none by default.
  std::vector<NotificationChoice> follow_up_choices = {};
  ChoiceTaken on_follow_up_choice = {};
  // Choices offered beside the action on the first notification; none by default. A shell without
  // actions, which shows the follow-up alone, offers none of them.
  std::vector<NotificationChoice> choices = {};
  ChoiceTaken on_choice = {};
};

// A notification that offers choices. A notification service without actions shows it without
// them.
struct ChoiceNotification {
  std::string title;
  std::string body;
  std::vector<NotificationChoice> choices;
  ChoiceTaken on_choice;
};

// The application handle: what the core needs of the platform shell. Implemented by the shell;
// tests hand the core a fake. Cheap to share: holders keep a std::shared_ptr<AppHandle>.
class AppHandle {
 public:
  virtual ~AppHandle() = default;

  // The window with exactly this label, or nullptr. Any thread.
  virtual std::shared_ptr<Window> window(const std::string& label) = 0;

  // Builds the tray item with its menu; the shell keeps it for the life of the process.
  // Main thread only. Fails with the shell's error text.
  virtual Result<void> create_tray(TrayConfig config) = 0;

  // Asks the event loop to end the process with this status. Any thread.
  virtual void exit(int code) = 0;

  // Sends a named event with a JSON payload (JSON text) to every window. Any thread.
  virtual void emit_event(const std::string& name, const std::string& payload_json) = 0;

  // Shows a system notification. Any thread; never blocks on the notification server, and
  // failures are ignored.
  virtual void show_notification(const std::string& title, const std::string& body) = 0;

  // Shows a notification with one action. Any thread; never blocks, and failures are ignored.
  // A shell without actions shows the follow-up alone.
  virtual void show_action_notification(const ActionNotification& notification) {
    show_notification(notification.follow_up_title, notification.follow_up_body);
  }

  // Shows a notification with choices. Any thread; never blocks, and failures are ignored.
  // A shell without actions shows it without the choices.
  virtual void show_choice_notification(const ChoiceNotification& notification) {
    show_notification(notification.title, notification.body);
  }

  // Runs a detached task on the asynchronous task runtime (worker threads). Any thread.
  virtual void spawn(std::function<void()> task) = 0;
};

}  // namespace lumaquill
