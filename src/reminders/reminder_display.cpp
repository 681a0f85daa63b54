#include "reminders/reminder_display.h"

#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "fsrs/memory_state.h"
#include "memory/grading.h"

namespace lumaquill::reminders {
namespace {

const NotificationChoice knew{"knew", "I knew it"};
const NotificationChoice forgot{"forgot", "I forgot"};

std::optional<fsrs::Grade> grade_for(const std::string& choice_id) {
  if (choice_id == knew.id) return fsrs::Grade::good;
  if (choice_id == forgot.id) return fsrs::Grade::again;
  return std::nullopt;
}

}  // namespace

ChoiceTaken ReminderDisplay::grade_on_choice(std::int64_t word_id) const {
  // The shell keeps this until the notification closes: no strong hold on the handle that owns it.
  return [app = std::weak_ptr<AppHandle>(app_), db = db_, wall_clock = clock_,
          word_id](const std::string& choice_id) {
    const auto grade = grade_for(choice_id);
    const auto shell = app.lock();
    if (!grade || !shell) return;
    const std::int64_t at = clock::utc_seconds(*wall_clock);
    shell->spawn([db, word_id, grade = *grade, at] {
      auto connection = db->lock();
      if (!connection) return;
      // A word deleted meanwhile, or graded in the app since, keeps what it has.
      static_cast<void>(memory::grade_word(**connection, word_id, grade, at));
    });
  };
}

void ReminderDisplay::show(const models::Word& word, const ReminderOptions& options) const {
  const std::string topic = "[" + word.topic + "]";
  std::string meaning = word.meaning + "\n" + topic;
  const bool graded = options.pick == Pick::due && db_ != nullptr;
  if (options.mode == Mode::show) {
    if (graded) {
      app_->show_choice_notification(ChoiceNotification{
          word.word, std::move(meaning), {knew, forgot}, grade_on_choice(word.id)});
      return;
    }
    app_->show_notification(word.word, meaning);
    return;
  }
  ActionNotification notification{word.word,      topic,     "reveal",
                                  "Show meaning", word.word, std::move(meaning)};
  if (graded) {
    notification.follow_up_choices = {knew, forgot};
    notification.on_follow_up_choice = grade_on_choice(word.id);
  }
  app_->show_action_notification(notification);
}

}  // namespace lumaquill::reminders
