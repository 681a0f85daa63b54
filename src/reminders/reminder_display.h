#pragma once

#include <memory>

#include "app_handle.h"
#include "models/word.h"
#include "reminders/reminder_options.h"

namespace lumaquill::reminders {

// Shows a reminder through the shell's notification service. `show`: the word as title, its
// meaning, a line feed and its topic in square brackets as body. `recall`: the word as title and
// only the bracketed topic, with the action "Show meaning" that brings the `show` notification.
// Shared state (the scheduler thread and the commands both show words); any thread.
class ReminderDisplay {
 public:
  explicit ReminderDisplay(std::shared_ptr<AppHandle> app) : app_(std::move(app)) {}

  void show(const models::Word& word, Mode mode) const;

 private:
  std::shared_ptr<AppHandle> app_;
};

}  // namespace lumaquill::reminders
