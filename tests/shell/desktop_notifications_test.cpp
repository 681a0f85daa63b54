/*
 * Drives DesktopNotifications against a Recorder on a private session bus and checks, call by
 * call, what reaches the notification server. Each test sets up a Recorder with the server
 * behaviour it needs and creates a DesktopNotifications. It makes one show call, often on a
 * separate thread that is joined at once, and then reads the received calls as JSON objects keyed
 * by the argument names of the Notify method. Tests that expect an action or a choice run the
 * event loop while they wait. They then keep it running a little longer, so that a call or choice
 * that should not come has time to show up.
 */
#include "shell/notifications/desktop_notifications.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <thread>
#include <tuple>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "notification_recorder.h"

namespace lumaquill::shell {
namespace {

using testing::Recorder;
using testing::run_events_for;

// Keeping the returned pointer in a namespace-scope constant makes the registration happen during
// static initialisation. Googletest takes ownership of the environment and sets it up before the
// first test runs.
const auto* const bus_environment =
    ::testing::AddGlobalTestEnvironment(new testing::PrivateSessionBus);

// The parameter is whether the Recorder advertises body markup. That decides whether the body
// reaches the server escaped or verbatim.
class DesktopNotificationsBody : public ::testing::TestWithParam<bool> {};

TEST_P(DesktopNotificationsBody, ReachesTheServerAsStoredFromAnyThread) {
  const bool body_markup = GetParam();
  const Recorder recorder(body_markup);
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));

  notifications.show(QStringLiteral("perro"), QStringLiteral("a <b>small</b> dog & co\n[animals]"));
  // The second show runs on another thread and is joined before any result is read. This checks
  // that calls from outside the main thread still arrive, in order after the first.
  std::thread([&] {
    notifications.show(QStringLiteral("gato"), QStringLiteral("cat\nfeline\n[animals]"));
  }).join();

  const auto calls = recorder.received(2);
  ASSERT_EQ(calls.size(), 2);
  const auto& first = calls[0];
  EXPECT_EQ(first["app_name"].toString(), "LumaQuill");
  EXPECT_EQ(first["replaces_id"].toInt(), 0);
  EXPECT_EQ(first["app_icon"].toString(), "");
  EXPECT_EQ(first["summary"].toString(), "perro");
  // With markup, each of <, > and & becomes an entity: "<b>" turns into "&lt;b&gt;" and "&" into
  // "&amp;". The newline and the brackets pass through unchanged.
  EXPECT_EQ(first["body"].toString(), body_markup
                                          ? "a &lt;b&gt;small&lt;/b&gt; dog &amp; co\n[animals]"
                                          : "a <b>small</b> dog & co\n[animals]");
  EXPECT_EQ(first["actions"].toArray(), QJsonArray());
  EXPECT_EQ(first["hints"].toObject(), QJsonObject());
  // Under the desktop notifications spec, replaces_id 0 asks for a new notification and an
  // expire_timeout of -1 leaves the timeout to the server.
  EXPECT_EQ(first["expire_timeout"].toInt(), -1);
  EXPECT_EQ(calls[1]["summary"].toString(), "gato");
  // This body holds no <, > or &, so it is the same under both parameters.
  EXPECT_EQ(calls[1]["body"].toString(), "cat\nfeline\n[animals]");
}

INSTANTIATE_TEST_SUITE_P(WithAndWithoutBodyMarkup, DesktopNotificationsBody, ::testing::Bool());

TEST(DesktopNotifications, WithoutAServerShowsNothingAndFindsOneThatStartsLater) {
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  // Nothing is listening yet. The 300 ms of event processing gives this first show time to fail
  // before a server appears.
  notifications.show(QStringLiteral("lost"), QStringLiteral("no server yet"));
  run_events_for(300);

  const Recorder recorder(true);
  notifications.show(QStringLiteral("found"), QStringLiteral("x"));
  // Only "found" arrives, so the show made while no server was present is not replayed once one
  // appears.
  const auto calls = recorder.received(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["summary"].toString(), "found");
}

// A server that does not answer must not hold up the caller or the event loop: the notification
// goes out once the server answers again. A blocking call would have timed out and dropped it.
TEST(DesktopNotifications, AStalledServerBlocksNothing) {
  const Recorder recorder(true);
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  recorder.pause();
  notifications.show(QStringLiteral("patient"), QStringLiteral("x"));
  run_events_for(300);
  recorder.resume();

  // The call is read only after resume(). If show had waited on the paused server, the test would
  // not have reached this point in time to see it.
  const auto calls = recorder.received(1);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0]["summary"].toString(), "patient");
}

// Each case pairs one server behaviour, given as Recorder options, with every Notify call that
// behaviour should produce.
struct ActionCase {
  const char* server;
  QStringList options;
  // (summary, body, actions) of every call the server receives
  QList<std::tuple<QString, QString, QStringList>> calls;
};

class DesktopNotificationsAction : public ::testing::TestWithParam<ActionCase> {};

// The follow-up comes when the server reports the action or a click, and only then; a server
// without actions gets the follow-up alone. Escaping follows the server's body markup as always.
TEST_P(DesktopNotificationsAction, BringsTheFollowUpWhenTheUserTakesIt) {
  // The options go to the Recorder; the case names say which user action each option set stands
  // for.
  const auto& [server, options, expected] = GetParam();
  const Recorder recorder(true, options);
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  std::thread([&] {
    // The actions list is flat: a key followed by its label. The last argument is the follow-up,
    // as a summary and a body, which is sent only when the action is taken.
    notifications.show_with_action(
        QStringLiteral("perro"), QStringLiteral("[animals]"),
        {QStringLiteral("reveal"), QStringLiteral("Show meaning")},
        {QStringLiteral("perro"), QStringLiteral("a <small> dog\n[animals]")});
  }).join();

  // The first read waits for the expected number of calls. The second read, after 500 more ms,
  // would also pick up a surplus call, which the size check then catches.
  auto calls = recorder.received(expected.size());
  run_events_for(500);  // time for a follow-up that should not come
  calls = recorder.received(expected.size());
  ASSERT_EQ(calls.size(), expected.size()) << server;
  for (qsizetype index = 0; index < calls.size(); ++index) {
    const auto& [summary, body, actions] = expected[index];
    EXPECT_EQ(calls[index]["summary"].toString(), summary) << server;
    EXPECT_EQ(calls[index]["body"].toString(), body) << server;
    EXPECT_EQ(calls[index]["actions"].toArray(), QJsonArray::fromStringList(actions)) << server;
    EXPECT_EQ(calls[index]["hints"].toObject(), QJsonObject()) << server;
  }
}

// asked is the body of the first notification. told is the follow-up body after markup escaping:
// "<small>" has become "&lt;small&gt;".
const QString asked = QStringLiteral("[animals]");
const QString told = QStringLiteral("a &lt;small&gt; dog\n[animals]");
const QStringList offered{QStringLiteral("reveal"), QStringLiteral("Show meaning")};

// "default" is the spec's key for a click on the notification body, so a click brings the
// follow-up just as "reveal" does. A server without --actions gets only the follow-up, with no
// actions.
INSTANTIATE_TEST_SUITE_P(
    Servers, DesktopNotificationsAction,
    ::testing::Values(
        ActionCase{
            "taking the action",
            {QStringLiteral("--actions"), QStringLiteral("--invoke-action=reveal")},
            {{QStringLiteral("perro"), asked, offered}, {QStringLiteral("perro"), told, {}}}},
        ActionCase{
            "clicking the notification",
            {QStringLiteral("--actions"), QStringLiteral("--invoke-action=default")},
            {{QStringLiteral("perro"), asked, offered}, {QStringLiteral("perro"), told, {}}}},
        ActionCase{"not acting",
                   {QStringLiteral("--actions")},
                   {{QStringLiteral("perro"), asked, offered}}},
        ActionCase{"without actions", {}, {{QStringLiteral("perro"), told, {}}}}));

const QStringList grade_choices{QStringLiteral("knew"), QStringLiteral("I knew it"),
                                QStringLiteral("forgot"), QStringLiteral("I forgot")};

// Runs the event loop until the owner was told a choice or a generous deadline passed.
void wait_for_choice(const QStringList& taken) {
  // The 10 s deadline only caps a failing run. The loop returns as soon as a key has been
  // appended, and processes events in slices of up to 20 ms.
  const QDeadlineTimer deadline(10000);
  while (taken.isEmpty() && !deadline.hasExpired()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  }
}

// The callback holds taken by reference, so the returned Choices must not be used after that list
// is gone.
DesktopNotifications::Choices grading(QStringList& taken) {
  return {{{QStringLiteral("knew"), QStringLiteral("I knew it")},
           {QStringLiteral("forgot"), QStringLiteral("I forgot")}},
          [&taken](const QString& key) { taken << key; }};
}

struct ChoiceCase {
  const char* server;
  QStringList options;
  QStringList offered;  // the actions the server receives
  QStringList taken;    // what the owner is told
};

class DesktopNotificationsChoices : public ::testing::TestWithParam<ChoiceCase> {};

// Only a choice the notification offered is told, once; a click on the notification is none, and
// a server without actions gets the notification without choices.
TEST_P(DesktopNotificationsChoices, TellsTheChoiceTheUserTakes) {
  // offered_actions is the flat key and label list the one call should carry. expected_taken is
  // the sequence of keys the callback should have received.
  const auto& [server, options, offered_actions, expected_taken] = GetParam();
  const Recorder recorder(true, options);
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  QStringList taken;
  std::thread([&] {
    notifications.show_with_choices(QStringLiteral("perro"), QStringLiteral("dog"), grading(taken));
  }).join();

  // The wait happens only when a choice is expected, so the cases that expect none do not sit out
  // the full 10 s deadline.
  if (!expected_taken.isEmpty()) wait_for_choice(taken);
  run_events_for(500);  // time for a choice that should not come
  const auto calls = recorder.received(1);
  ASSERT_EQ(calls.size(), 1) << server;
  EXPECT_EQ(calls[0]["body"].toString(), "dog") << server;
  EXPECT_EQ(calls[0]["actions"].toArray(), QJsonArray::fromStringList(offered_actions)) << server;
  EXPECT_EQ(calls[0]["hints"].toObject(), QJsonObject()) << server;
  // In "clicking the notification", the server invokes "default", which is not one of the offered
  // keys, so taken stays empty.
  EXPECT_EQ(taken, expected_taken) << server;
}

INSTANTIATE_TEST_SUITE_P(Servers, DesktopNotificationsChoices,
                         ::testing::Values(ChoiceCase{"taking a choice",
                                                      {QStringLiteral("--actions"),
                                                       QStringLiteral("--invoke-action=forgot")},
                                                      grade_choices,
                                                      {QStringLiteral("forgot")}},
                                           ChoiceCase{"clicking the notification",
                                                      {QStringLiteral("--actions"),
                                                       QStringLiteral("--invoke-action=default")},
                                                      grade_choices,
                                                      {}},
                                           ChoiceCase{"without actions", {}, {}, {}}));

// The second notification of a recall reminder carries the choices.
TEST(DesktopNotificationsFollowUpChoices, OfferedOnTheSecondNotification) {
  // The Recorder invokes "reveal" on the first notification, which brings the second one. It then
  // invokes "knew", which is told to the owner.
  const Recorder recorder(true,
                          {QStringLiteral("--actions"), QStringLiteral("--invoke-action=reveal"),
                           QStringLiteral("--invoke-action=knew")});
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  QStringList taken;
  std::thread([&] {
    // The follow-up here has a third element, the grading choices, so the second call carries
    // grade_choices as its actions.
    notifications.show_with_action(
        QStringLiteral("perro"), QStringLiteral("[animals]"),
        {QStringLiteral("reveal"), QStringLiteral("Show meaning")},
        {QStringLiteral("perro"), QStringLiteral("dog\n[animals]"), grading(taken)});
  }).join();

  const auto calls = recorder.received(2);
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1]["actions"].toArray(), QJsonArray::fromStringList(grade_choices));
  wait_for_choice(taken);
  EXPECT_EQ(taken, QStringList{QStringLiteral("knew")});
}

// say_it is the only action built with the third field set to true. Every case that offers it
// expects the "resident" hint on the first call.
const DesktopNotifications::Action say_it{QStringLiteral("say"), QStringLiteral("Say it"), true};

struct KeptOpenCase {
  const char* what;
  // Recall: "Show meaning" with "Say it" beside it, then the meaning alone; otherwise "I knew it",
  // "I forgot" and "Say it".
  bool recall;
  // The "--close-after-action" option picks whether the server keeps a resident notification open
  // after an action or always closes it.
  QStringList server;  // the recorder's options beyond --actions
  qsizetype notifications;
  QStringList taken;  // what the owner is told
  // The ids come from the Recorder's closed(). Every case expects either nothing or id 1, the
  // first notification.
  QList<int> closed;  // the ids the server is asked to close
};

class DesktopNotificationsKeptOpen : public ::testing::TestWithParam<KeptOpenCase> {};

// A choice that keeps the notification asks the server to keep it (the "resident" hint) and keeps
// the other choices alive; the last choice taken closes it. A server that closes it all the same
// leaves nothing to take.
TEST_P(DesktopNotificationsKeptOpen, LeavesTheOtherChoicesUntilOneIsTaken) {
  const auto& [what, recall, server, notifications_expected, expected_taken, expected_closed] =
      GetParam();
  // --actions is always present here, so each case differs only in how the server closes and in
  // which keys it invokes.
  const Recorder recorder(true, QStringList{QStringLiteral("--actions")} + server);
  DesktopNotifications notifications(QStringLiteral("LumaQuill"));
  QStringList taken;
  const auto tell = [&taken](const QString& key) { taken << key; };
  if (recall) {
    // In recall, say_it sits beside "reveal" on the first notification, and its key is told
    // through tell. The follow-up carries no choices.
    notifications.show_with_action(QStringLiteral("perro"), QStringLiteral("[animals]"),
                                   {QStringLiteral("reveal"), QStringLiteral("Show meaning")},
                                   {QStringLiteral("perro"), QStringLiteral("dog\n[animals]")},
                                   DesktopNotifications::Choices{{say_it}, tell});
  } else {
    // This adds say_it after the two grading choices, so the notification offers "knew", "forgot"
    // and "say".
    auto choices = grading(taken);
    choices.actions.push_back(say_it);
    notifications.show_with_choices(QStringLiteral("perro"), QStringLiteral("dog"), choices);
  }

  recorder.received(notifications_expected);
  // 800 ms leaves room for a sequence such as say, say, forgot, knew, and for any key that should
  // not be told.
  run_events_for(800);  // time for every key the server takes, and for what should not come
  const auto calls = recorder.received(notifications_expected);
  ASSERT_EQ(calls.size(), notifications_expected) << what;
  const QJsonObject resident{{QStringLiteral("resident"), true}};
  EXPECT_EQ(calls[0]["hints"].toObject(), resident) << what;
  if (calls.size() > 1) {
    EXPECT_EQ(calls[1]["body"].toString(), "dog\n[animals]") << what;
    // The follow-up does not carry the resident hint, even when the first notification did.
    EXPECT_EQ(calls[1]["hints"].toObject(), QJsonObject()) << what;
  }
  EXPECT_EQ(taken, expected_taken) << what;
  EXPECT_EQ(recorder.closed(), expected_closed) << what;
}

const QString keeping = QStringLiteral("--close-after-action=unless-resident");
const QString closing = QStringLiteral("--close-after-action=always");
const QString say = QStringLiteral("say");
const QString knew = QStringLiteral("knew");
const QString forgot = QStringLiteral("forgot");

// Tracing "saying twice, then grading": "say" keeps the notification, so say, say and forgot are
// told. "forgot" is not a keeping choice, so id 1 is closed and the final "knew" finds nothing.
// When the server closes after every action, only the first "say" is told, and nothing is asked to
// close. In recall, "reveal" closes id 1 and sends the follow-up; when the server has already
// closed it after "say", "reveal" never comes and only one call is made.
INSTANTIATE_TEST_SUITE_P(
    Servers, DesktopNotificationsKeptOpen,
    ::testing::Values(KeptOpenCase{"saying, then grading",
                                   false,
                                   {keeping, QStringLiteral("--invoke-action=say,knew")},
                                   1,
                                   {say, knew},
                                   {1}},
                      KeptOpenCase{"saying twice, then grading",
                                   false,
                                   {keeping, QStringLiteral("--invoke-action=say,say,forgot,knew")},
                                   1,
                                   {say, say, forgot},
                                   {1}},
                      KeptOpenCase{"grading at once",
                                   false,
                                   {keeping, QStringLiteral("--invoke-action=forgot")},
                                   1,
                                   {forgot},
                                   {1}},
                      KeptOpenCase{"a server that ignores the hint",
                                   false,
                                   {closing, QStringLiteral("--invoke-action=say,knew")},
                                   1,
                                   {say},
                                   {}},
                      KeptOpenCase{"saying, then showing the meaning",
                                   true,
                                   {keeping, QStringLiteral("--invoke-action=say,reveal")},
                                   2,
                                   {say},
                                   {1}},
                      KeptOpenCase{"showing the meaning at once",
                                   true,
                                   {keeping, QStringLiteral("--invoke-action=reveal")},
                                   2,
                                   {},
                                   {1}},
                      KeptOpenCase{"recall on a server that ignores the hint",
                                   true,
                                   {closing, QStringLiteral("--invoke-action=say,reveal")},
                                   1,
                                   {say},
                                   {}}));

}  // namespace
}  // namespace lumaquill::shell
