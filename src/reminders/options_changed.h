#pragma once

#include <functional>
#include <utility>

namespace lumaquill::reminders {

// Told that the reminder options were just written, while the options' lock is still held: in
// the app it wakes the reminder thread so that it reads them at once. Shared state registered at
// start-up; any thread. The reminder thread's side depends on this module, not the other way.
class OptionsChanged {
 public:
  explicit OptionsChanged(std::function<void()> notify) : notify_(std::move(notify)) {}

  void notify() const { notify_(); }

 private:
  std::function<void()> notify_;
};

}  // namespace lumaquill::reminders
