#pragma once

#include <memory>

#include "app_handle.h"
#include "clock/clock.h"
#include "db/db_state.h"
#include "models/word.h"
#include "reminders/reminder_options.h"
#include "speech/speaker.h"

namespace lumaquill::reminders {

// Shows a reminder through the shell's notification service. `show`: the word as title, its
// meaning, a line feed and its topic in square brackets as body. `recall`: the word as title and
// only the bracketed topic, with the action "Show meaning" that brings the `show` notification.
// With pick `due` the notification with the meaning also offers "I knew it" and "I forgot", which
// grade the word "good" and "again" at the time of the click, written at once on a worker thread;
// a grade for a word deleted meanwhile is dropped. Without a store (`db` null) no grading choices
// are offered. The time of a click is read from `clock`.
//
// With a store and a `speaker` that can offer speech, every notification that shows the
// word (in recall mode both, beside "Show meaning" and on the one with the meaning) also offers
// "Say it", which says the word in its topic's language and keeps the notification with its other
// choices; with the speech option speakReminders on, the word is also said as it is shown.
// Asking whether speech can be offered looks for the service, so then the notification is shown
// from a task on the runtime; saying the word starts the service if it is not running. Shared
// state (the scheduler thread and the commands both show words); any thread.
class ReminderDisplay {
 public:
  explicit ReminderDisplay(std::shared_ptr<AppHandle> app, std::shared_ptr<db::DbState> db = {},
                           std::shared_ptr<const clock::Clock> clock = clock::system_clock(),
                           std::shared_ptr<speech::Speaker> speaker = {})
      : app_(std::move(app)),
        db_(std::move(db)),
        clock_(std::move(clock)),
        speaker_(std::move(speaker)) {}

  void show(const models::Word& word, const ReminderOptions& options) const;

 private:
  // Shows the notification, with "Say it" when `speech` is on offer.
  void show_offering(const models::Word& word, const ReminderOptions& options, bool speech) const;
  // What the choices offered on the word's notification do: grading, saying.
  ChoiceTaken on_choice(const models::Word& word) const;

  std::shared_ptr<AppHandle> app_;
  std::shared_ptr<db::DbState> db_;
  std::shared_ptr<const clock::Clock> clock_;
  std::shared_ptr<speech::Speaker> speaker_;
};

}  // namespace lumaquill::reminders
