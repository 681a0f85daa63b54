// A reminder's "Say it" and speakReminders, from the reminder display through the shell's
// notifications to the recording notification server, with a fake speech engine; and the grading
// choices after it.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include <QDeadlineTimer>
#include <QJsonArray>

#include "db/words.h"
#include "fake_speaker.h"
#include "notification_recorder.h"
#include "reminders/reminder_display.h"
#include "shell/qt_app_handle.h"
#include "speech/speech_options.h"
#include "test_database.h"

namespace lumaquill::shell {
namespace {

using lumaquill::testing::FakeSpeaker;
using reminders::Mode;
using reminders::Pick;
using reminders::ReminderOptions;
using Said = FakeSpeaker::Said;

const auto* const bus_environment =
    ::testing::AddGlobalTestEnvironment(new testing::PrivateSessionBus);

struct SpeechCase {
  const char* what;
  QStringList server;  // the recorder's options
  bool service;
  bool speak_reminders;
  Mode mode;
  QList<QStringList> offered;  // the actions of each notification the server receives
  std::vector<Said> said;
  Pick pick = Pick::uniform;
  std::vector<std::vector<std::string>> grades = {};  // the reviews written, in order
};

class ReminderSpeech : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(ReminderSpeech, OffersAndSaysTheWordInItsTopicsLanguage) {
  const auto& [what, server, service, speak_reminders, mode, offered, said, pick, grades] =
      GetParam();
  const testing::Recorder recorder(true, server);
  lumaquill::testing::TestDatabase store;
  auto db = store.start_shared();
  {
    auto connection = db->lock();
    ASSERT_TRUE(db::add_word(**connection, "gato", "cat", "Español"));
    ASSERT_TRUE(speech::write_speech_options(**connection, {0.25, speak_reminders}));
  }
  auto speaker = std::make_shared<FakeSpeaker>(service);
  auto app = std::make_shared<QtAppHandle>();
  const reminders::ReminderDisplay display(app, db, clock::system_clock(), speaker);

  display.show(models::Word{1, "gato", "cat", "Español", 0, std::nullopt, ""},
               ReminderOptions{mode, pick, std::nullopt});

  const auto calls = recorder.received(offered.size());
  ASSERT_EQ(calls.size(), offered.size()) << what;
  for (qsizetype index = 0; index < calls.size(); ++index) {
    EXPECT_EQ(calls[index]["summary"].toString(), "gato") << what;
    EXPECT_EQ(calls[index]["actions"].toArray(), QJsonArray::fromStringList(offered[index]))
        << what;
    // Only "Say it" asks the server to keep the notification once it is taken.
    const QJsonObject hints = offered[index].contains(QStringLiteral("say"))
                                  ? QJsonObject{{QStringLiteral("resident"), true}}
                                  : QJsonObject{};
    EXPECT_EQ(calls[index]["hints"].toObject(), hints) << what;
  }
  const auto reviews = [&db] {
    auto connection = db->lock();
    return lumaquill::testing::query_rows(**connection,
                                          "SELECT grade FROM word_reviews ORDER BY id");
  };
  const QDeadlineTimer deadline(said.empty() && grades.empty() ? 500 : 10000);
  while ((speaker->said().size() < said.size() || reviews().size() < grades.size()) &&
         !deadline.hasExpired()) {
    testing::run_events_for(20);
  }
  testing::run_events_for(300);  // time for anything said or graded that should not be
  EXPECT_EQ(speaker->said(), said) << what;
  EXPECT_EQ(reviews(), grades) << what;
}

const QStringList say_it{QStringLiteral("say"), QStringLiteral("Say it")};
const QStringList show_meaning{QStringLiteral("reveal"), QStringLiteral("Show meaning")};
const QStringList grading_and_say_it{QStringLiteral("knew"),   QStringLiteral("I knew it"),
                                     QStringLiteral("forgot"), QStringLiteral("I forgot"),
                                     QStringLiteral("say"),    QStringLiteral("Say it")};
const QStringList with_actions{QStringLiteral("--actions")};
const QStringList saying{QStringLiteral("--actions"), QStringLiteral("--invoke-action=say")};
const QString keeping = QStringLiteral("--close-after-action=unless-resident");
const Said gato_in_spanish{"gato", "es", 0.25};

INSTANTIATE_TEST_SUITE_P(
    Cases, ReminderSpeech,
    ::testing::Values(
        SpeechCase{"taking Say it", saying, true, false, Mode::show, {say_it}, {gato_in_spanish}},
        SpeechCase{
            "said as shown", with_actions, true, true, Mode::show, {say_it}, {gato_in_spanish}},
        SpeechCase{"not taking it", with_actions, true, false, Mode::show, {say_it}, {}},
        SpeechCase{
            "said as shown without actions", {}, true, true, Mode::show, {{}}, {gato_in_spanish}},
        SpeechCase{"no speech service", saying, false, true, Mode::show, {{}}, {}},
        SpeechCase{"after the meaning",
                   {QStringLiteral("--actions"), QStringLiteral("--invoke-action=reveal"),
                    QStringLiteral("--invoke-action=say")},
                   true,
                   false,
                   Mode::recall,
                   {show_meaning + say_it, say_it},
                   {gato_in_spanish}},
        SpeechCase{
            "before the meaning, which still comes",
            {QStringLiteral("--actions"), keeping, QStringLiteral("--invoke-action=say,reveal")},
            true,
            false,
            Mode::recall,
            {show_meaning + say_it, say_it},
            {gato_in_spanish}},
        SpeechCase{"recall without a speech service",
                   with_actions,
                   false,
                   false,
                   Mode::recall,
                   {show_meaning},
                   {}},
        SpeechCase{
            "saying, then grading",
            {QStringLiteral("--actions"), keeping, QStringLiteral("--invoke-action=say,knew")},
            true,
            false,
            Mode::show,
            {grading_and_say_it},
            {gato_in_spanish},
            Pick::due,
            {{"good"}}},
        SpeechCase{
            "saying before and after the meaning, then grading",
            {QStringLiteral("--actions"), keeping, QStringLiteral("--invoke-action=say,reveal"),
             QStringLiteral("--invoke-action=say,forgot")},
            true,
            false,
            Mode::recall,
            {show_meaning + say_it, grading_and_say_it},
            {gato_in_spanish, gato_in_spanish},
            Pick::due,
            {{"again"}}}));

}  // namespace
}  // namespace lumaquill::shell
