#include "reminders/reminder_display.h"

#include <optional>
#include <string>
#include <vector>

#include "clock/clock.h"
#include "fsrs/memory_state.h"
#include "memory/grading.h"
#include "speech/word_speech.h"

namespace lumaquill::reminders {
namespace {

const NotificationChoice knew{"knew", "I knew it"};
const NotificationChoice forgot{"forgot", "I forgot"};
// Hearing the word is no answer: the notification stays for one.
const NotificationChoice say_it{"say", "Say it", true};

std::optional<fsrs::Grade> grade_for(const std::string& choice_id) {
  if (choice_id == knew.id) return fsrs::Grade::good;
  if (choice_id == forgot.id) return fsrs::Grade::again;
  return std::nullopt;
}

}  // namespace

ChoiceTaken ReminderDisplay::on_choice(const models::Word& word) const {
  // The shell keeps this until the notification closes: no strong hold on the handle that owns it.
  return [app = std::weak_ptr<AppHandle>(app_), db = db_, wall_clock = clock_, speaker = speaker_,
          word](const std::string& choice_id) {
    const auto shell = app.lock();
    if (!shell) return;
    if (choice_id == say_it.id) {
      shell->spawn([db, speaker, word] {
        // A service gone meanwhile says nothing, as a click on a closed notification does.
        static_cast<void>(speech::say_word(*db, *speaker, word));
      });
      return;
    }
    const auto grade = grade_for(choice_id);
    if (!grade) return;
    const std::int64_t at = clock::utc_seconds(*wall_clock);
    shell->spawn([db, word_id = word.id, grade = *grade, at] {
      auto connection = db->lock();
      if (!connection) return;
      // A word deleted meanwhile, or graded in the app since, keeps what it has.
      static_cast<void>(memory::grade_word(**connection, word_id, grade, at));
    });
  };
}

void ReminderDisplay::show(const models::Word& word, const ReminderOptions& options) const {
  if (!speaker_ || !db_) return show_offering(word, options, false);
  // Looking for the speech service touches its socket: not on the caller's thread.
  app_->spawn([display = *this, word, options] {
    const bool speech = display.speaker_->available();
    display.show_offering(word, options, speech);
    if (!speech) return;
    auto how = speech::word_speech(*display.db_, word);
    if (how && how->speak_reminders) {
      static_cast<void>(display.speaker_->speak(word.word, how->language, how->rate));
    }
  });
}

void ReminderDisplay::show_offering(const models::Word& word, const ReminderOptions& options,
                                    bool speech) const {
  const std::string topic = "[" + word.topic + "]";
  std::string meaning = word.meaning + "\n" + topic;
  const bool graded = options.pick == Pick::due && db_ != nullptr;
  std::vector<NotificationChoice> choices;
  if (graded) choices = {knew, forgot};
  if (speech) choices.push_back(say_it);
  if (options.mode == Mode::show) {
    if (!choices.empty()) {
      app_->show_choice_notification(
          ChoiceNotification{word.word, std::move(meaning), std::move(choices), on_choice(word)});
      return;
    }
    app_->show_notification(word.word, meaning);
    return;
  }
  ActionNotification notification{word.word,      topic,     "reveal",
                                  "Show meaning", word.word, std::move(meaning)};
  if (!choices.empty()) {
    notification.follow_up_choices = std::move(choices);
    notification.on_follow_up_choice = on_choice(word);
  }
  // Hearing the word helps most while its meaning is still to be recalled.
  if (speech) {
    notification.choices = {say_it};
    notification.on_choice = on_choice(word);
  }
  app_->show_action_notification(notification);
}

}  // namespace lumaquill::reminders
