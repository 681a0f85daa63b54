#include "reminders/reminder_display.h"

#include <string>

namespace lumaquill::reminders {

void ReminderDisplay::show(const models::Word& word, Mode mode) const {
  const std::string topic = "[" + word.topic + "]";
  std::string meaning = word.meaning + "\n" + topic;
  if (mode == Mode::show) {
    app_->show_notification(word.word, meaning);
    return;
  }
  app_->show_action_notification(ActionNotification{word.word, topic, "reveal", "Show meaning",
                                                    word.word, std::move(meaning)});
}

}  // namespace lumaquill::reminders
