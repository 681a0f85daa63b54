// A reminder's "Say it" and speakReminders, from the reminder display through the shell's
// notifications to the recording notification server, with a fake speech engine.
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
};

class ReminderSpeech : public ::testing::TestWithParam<SpeechCase> {};

TEST_P(ReminderSpeech, OffersAndSaysTheWordInItsTopicsLanguage) {
  const auto& [what, server, service, speak_reminders, mode, offered, said] = GetParam();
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
               ReminderOptions{mode, Pick::uniform, std::nullopt});

  const auto calls = recorder.received(offered.size());
  ASSERT_EQ(calls.size(), offered.size()) << what;
  for (qsizetype index = 0; index < calls.size(); ++index) {
    EXPECT_EQ(calls[index]["summary"].toString(), "gato") << what;
    EXPECT_EQ(calls[index]["actions"].toArray(), QJsonArray::fromStringList(offered[index]))
        << what;
  }
  const QDeadlineTimer deadline(said.empty() ? 500 : 10000);
  while (speaker->said().size() < said.size() && !deadline.hasExpired()) {
    testing::run_events_for(20);
  }
  testing::run_events_for(300);  // time for anything said that should not be
  EXPECT_EQ(speaker->said(), said) << what;
}

const QStringList say_it{QStringLiteral("say"), QStringLiteral("Say it")};
const QStringList with_actions{QStringLiteral("--actions")};
const QStringList saying{QStringLiteral("--actions"), QStringLiteral("--invoke-action=say")};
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
                   {{QStringLiteral("reveal"), QStringLiteral("Show meaning")}, say_it},
                   {gato_in_spanish}}));

}  // namespace
}  // namespace lumaquill::shell
