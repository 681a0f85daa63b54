/*
 * Implements AppHandle for tests by recording requests instead of acting on them. Window actions,
 * exit and events become strings in calls_, notifications land in public vectors, and spawn() runs
 * its task inline on the caller's thread. One mutex guards the recorded state. The notification
 * methods also signal changed_, so wait_for_notifications() can block until enough have arrived.
 * The accessor methods return copies taken under the lock.
 */
#pragma once

#include <condition_variable>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "app_handle.h"

namespace lumaquill::testing {

// Records what the core asks of the shell. Thread-safe: the scheduler and tasks call it too.
class FakeAppHandle : public AppHandle {
 public:
  // Each call records "<label>.<action>", e.g. "main.show". It holds a reference to its owner, so
  // it must not outlive the FakeAppHandle.
  struct FakeWindow : Window {
    explicit FakeWindow(FakeAppHandle& owner, std::string label)
        : owner_(owner), label_(std::move(label)) {}
    void unminimize() override { owner_.record(label_ + ".unminimize"); }
    void show() override { owner_.record(label_ + ".show"); }
    void hide() override { owner_.record(label_ + ".hide"); }
    void set_focus() override { owner_.record(label_ + ".set_focus"); }
    FakeAppHandle& owner_;
    std::string label_;
  };

  // The labels window() answers for; window() reads this without the lock, so set it before other
  // threads use the handle.
  std::vector<std::string> window_labels = {"main"};

  // Returns a new FakeWindow on each call; an unknown label gives nullptr.
  std::shared_ptr<Window> window(const std::string& label) override {
    for (const auto& known : window_labels) {
      if (known == label) return std::make_shared<FakeWindow>(*this, label);
    }
    return nullptr;
  }
  // Keeps only the latest config and always succeeds.
  Result<void> create_tray(TrayConfig config) override {
    std::lock_guard lock(mutex_);
    tray = std::move(config);
    return {};
  }
  void exit(int code) override { record("exit " + std::to_string(code)); }
  void emit_event(const std::string& name, const std::string& payload_json) override {
    record("event " + name + " " + payload_json);
  }
  void show_notification(const std::string& title, const std::string& body) override {
    std::lock_guard lock(mutex_);
    notifications.emplace_back(title, body);
    changed_.notify_all();
  }
  void show_action_notification(const ActionNotification& notification) override {
    std::lock_guard lock(mutex_);
    action_notifications.push_back(notification);
    changed_.notify_all();
  }
  void show_choice_notification(const ChoiceNotification& notification) override {
    std::lock_guard lock(mutex_);
    choice_notifications.push_back(notification);
    changed_.notify_all();
  }
  // The task runs synchronously, so its effects are visible as soon as spawn() returns.
  void spawn(std::function<void()> task) override { task(); }

  std::vector<std::string> calls() {
    std::lock_guard lock(mutex_);
    return calls_;
  }
  std::vector<std::pair<std::string, std::string>> notifications_so_far() {
    std::lock_guard lock(mutex_);
    return notifications;
  }
  // Waits until at least `count` notifications arrived or the timeout passed; returns them.
  template <typename Duration>
  std::vector<std::pair<std::string, std::string>> wait_for_notifications(std::size_t count,
                                                                          Duration timeout) {
    std::unique_lock lock(mutex_);
    // Returns on timeout with whatever arrived, possibly fewer than `count`, so callers check the
    // size.
    changed_.wait_for(lock, timeout, [&] { return notifications.size() >= count; });
    return notifications;
  }

  std::vector<ActionNotification> action_notifications_so_far() {
    std::lock_guard lock(mutex_);
    return action_notifications;
  }

  std::vector<ChoiceNotification> choice_notifications_so_far() {
    std::lock_guard lock(mutex_);
    return choice_notifications;
  }

  // These are written under mutex_; while other threads may still write, read them through the
  // _so_far copies.
  TrayConfig tray;
  std::vector<std::pair<std::string, std::string>> notifications;
  std::vector<ActionNotification> action_notifications;
  std::vector<ChoiceNotification> choice_notifications;

 private:
  // The only writer of calls_; window actions, exit and emit_event all pass through here.
  void record(std::string call) {
    std::lock_guard lock(mutex_);
    calls_.push_back(std::move(call));
  }
  std::mutex mutex_;
  std::condition_variable changed_;
  std::vector<std::string> calls_;
};

}  // namespace lumaquill::testing
