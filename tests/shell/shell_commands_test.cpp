/*
 * Tests run_shell_command, which checks each shell operation against the label of the calling
 * window and against its JSON arguments before it calls a method on a ShellCommandTarget.
 * RecordingTarget stands in for the real windows and platform: it writes every method it reaches
 * as one text line, so each table case can compare the calls made with the one call it expects, or
 * with none. The fixed tests then check the JSON text that run_shell_command answers and the
 * window options it passes on. The last three tests cover is_shell_command, is_openable_url and
 * is_app_origin on their own.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <optional>
#include <string>
#include <vector>

#include "shell/page/app_origin.h"
#include "shell/platform/url_opener.h"
#include "shell/window/shell_commands.h"

namespace lumaquill::shell {
namespace {

// Records what the shell operations asked for.
class RecordingTarget : public ShellCommandTarget {
 public:
  // One entry per target method reached, as "<verb> <arguments>"; an empty list means
  // run_shell_command did nothing on the target.
  std::vector<std::string> calls;
  // The options of the latest create_window call, which
  // CreatesWindowOnAppOriginWithRequestedOptions reads field by field.
  WindowOptions created;
  // What choose_folder answers; std::nullopt stands for a cancelled dialog, which
  // run_shell_command must answer as JSON null.
  std::optional<QString> folder_to_choose = QString("/home/ana/Sync");

  // The order about, main is what ListsWindowLabelsAsJson expects in the answer, unchanged.
  QStringList window_labels() const override { return {"about", "main"}; }
  Result<void> focus_window(const QString& label) override { return record("focus " + label); }
  Result<void> create_window(const WindowOptions& options) override {
    created = options;
    return record("create " + options.label);
  }
  // close_window and notify return nothing, so the result of record is dropped.
  void close_window(const QString& label) override { (void)record("close " + label); }
  Result<void> open_url(const QUrl& url) override { return record("open " + url.toString()); }
  void notify(const QString& title, const QString& body) override {
    (void)record("notify " + title + "|" + body);
  }
  std::optional<QString> choose_folder(const QString& title, const QString& start) override {
    (void)record("choose " + title + "|" + start);
    return folder_to_choose;
  }

 private:
  // Always succeeds, so any failure a case sees comes from run_shell_command's own checks, not
  // from the target.
  Result<void> record(const QString& call) {
    calls.push_back(call.toStdString());
    return {};
  }
};

// One table row: the caller's window label, the command, its arguments as JSON text, and the
// single recorded call expected; an empty string means the command is allowed but reaches no
// recording method, as window:list only reads window_labels.
struct CallCase {
  const char* caller;
  const char* command;
  const char* args;
  const char* expected_call;  // nullptr: refused, nothing done
};

class CapabilityTest : public ::testing::TestWithParam<CallCase> {};

TEST_P(CapabilityTest, CallerLabelDecidesWhatRuns) {
  const CallCase& call = GetParam();
  RecordingTarget target;
  const auto result =
      run_shell_command(target, QString::fromLatin1(call.caller), QString::fromLatin1(call.command),
                        QString::fromLatin1(call.args));
  if (call.expected_call == nullptr) {
    EXPECT_FALSE(result.ok());
    // Google Test builds the message only when the check fails, that is when calls is not empty,
    // so front() is only reached on a non-empty list.
    EXPECT_TRUE(target.calls.empty()) << target.calls.front();
    return;
  }
  ASSERT_TRUE(result.ok()) << result.error().message;
  if (std::string(call.expected_call).empty()) {
    EXPECT_TRUE(target.calls.empty());
  } else {
    EXPECT_EQ(target.calls, std::vector<std::string>{call.expected_call});
  }
}

// A full set of window options with a relative url, which window:create must resolve on the app
// origin.
constexpr const char* about_options =
    R"({"label":"about","url":"about.html","title":"About LumaQuill","width":360,"height":260,"resizable":false,"center":true})";

// The refusals include a null start being accepted but a missing title not, a non-object argument
// ("[1]"), a window without a label, and window urls that are absolute or scheme-relative rather
// than relative to the app.
INSTANTIATE_TEST_SUITE_P(
    Table, CapabilityTest,
    ::testing::Values(
        // Both windows may list windows.
        CallCase{"main", "window:list", "{}", ""}, CallCase{"about", "window:list", "{}", ""},
        // Main only: create and focus windows, open links, notify.
        CallCase{"main", "window:create", about_options, "create about"},
        CallCase{"about", "window:create", about_options, nullptr},
        CallCase{"main", "window:focus", R"({"label":"about"})", "focus about"},
        CallCase{"about", "window:focus", R"({"label":"main"})", nullptr},
        CallCase{"main", "opener:open_url", R"({"url":"https://lumaquill.io/install"})",
                 "open https://lumaquill.io/install"},
        CallCase{"about", "opener:open_url", R"({"url":"https://lumaquill.io/install"})", nullptr},
        CallCase{"main", "notification:notify", R"({"title":"t","body":"b"})", "notify t|b"},
        CallCase{"about", "notification:notify", R"({"title":"t","body":"b"})", nullptr},
        CallCase{"main", "dialog:choose_folder", R"({"title":"Sync folder","start":"/srv"})",
                 "choose Sync folder|/srv"},
        CallCase{"main", "dialog:choose_folder", R"({"title":"Sync folder","start":null})",
                 "choose Sync folder|"},
        CallCase{"about", "dialog:choose_folder", R"({"title":"Sync folder"})", nullptr},
        CallCase{"main", "dialog:choose_folder", R"({"start":"/srv"})", nullptr},
        // About only: close its own window; the main window hides through its close control.
        CallCase{"about", "window:close", "{}", "close about"},
        CallCase{"main", "window:close", "{}", nullptr},
        // Labels are compared whole and case-sensitively; unknown windows get nothing.
        CallCase{"Main", "window:list", "{}", nullptr},
        CallCase{"main2", "window:create", about_options, nullptr},
        CallCase{"", "opener:open_url", R"({"url":"https://lumaquill.io"})", nullptr},
        // Allowed callers still get only what is safe.
        CallCase{"main", "opener:open_url", R"({"url":"file:///etc/passwd"})", nullptr},
        CallCase{"main", "window:create", R"({"label":"x","url":"https://example.com/"})", nullptr},
        CallCase{"main", "window:create", R"({"label":"x","url":"//example.com/about.html"})",
                 nullptr},
        CallCase{"main", "window:create", R"({"url":"about.html"})", nullptr},
        CallCase{"main", "window:focus", "[1]", nullptr}));

TEST(ShellCommandsTest, ListsWindowLabelsAsJson) {
  RecordingTarget target;
  // window:list answers the labels as a JSON array, in the order window_labels gives them.
  const auto result = run_shell_command(target, "main", "window:list", "{}");
  ASSERT_TRUE(result.ok());
  EXPECT_EQ(*result, R"(["about","main"])");
}

TEST(ShellCommandsTest, AnswersTheChosenFolderAsJsonTextOrNullWhenCancelled) {
  RecordingTarget target;
  // A path with quotes, a backslash and a non-ASCII letter: the answer escapes only the quotes and
  // the backslash, and keeps the letter as it is.
  target.folder_to_choose = QString::fromUtf8(R"(/home/ana/"Wörter" \ Sync)");
  const auto chosen =
      run_shell_command(target, "main", "dialog:choose_folder", R"({"title":"t","start":null})");
  ASSERT_TRUE(chosen.ok());
  EXPECT_EQ(*chosen, R"("/home/ana/\"Wörter\" \\ Sync")");

  // With no folder chosen the answer is the JSON literal null, not an empty string.
  target.folder_to_choose.reset();
  const auto cancelled =
      run_shell_command(target, "main", "dialog:choose_folder", R"({"title":"t","start":null})");
  ASSERT_TRUE(cancelled.ok());
  EXPECT_EQ(*cancelled, "null");
}

TEST(ShellCommandsTest, CreatesWindowOnAppOriginWithRequestedOptions) {
  RecordingTarget target;
  ASSERT_TRUE(run_shell_command(target, "main", "window:create", about_options).ok());
  // The relative url about.html becomes the same URL as resolve_app_url("/about.html"), on the app
  // scheme and host.
  EXPECT_EQ(target.created.url, resolve_app_url("/about.html"));
  EXPECT_EQ(target.created.url.toString(), "lumaquill://app/about.html");
  EXPECT_EQ(target.created.title, "About LumaQuill");
  EXPECT_EQ(target.created.width, 360);
  EXPECT_EQ(target.created.height, 260);
  EXPECT_FALSE(target.created.resizable);
  EXPECT_TRUE(target.created.center);
}

// Only names that is_shell_command accepts go through the caller-label checks; other commands such
// as get_words are not treated as shell operations.
TEST(ShellCommandsTest, OnlyShellOperationsAreCheckedAgainstTheWindow) {
  EXPECT_TRUE(is_shell_command("window:create"));
  EXPECT_FALSE(is_shell_command("get_words"));
  EXPECT_FALSE(is_shell_command("no_such_command"));
}

// The refused list covers other schemes, the app's own scheme, a malformed scheme with no colon,
// https with no host, an empty URL and a data URL.
TEST(UrlOpenerTest, OpensOnlyWebMailAndTelephoneLinks) {
  for (const char* allowed : {"http://lumaquill.io", "https://lumaquill.io/changelog",
                              "mailto:help@lumaquill.io", "tel:+441234567890"}) {
    EXPECT_TRUE(is_openable_url(QUrl(QString::fromLatin1(allowed)))) << allowed;
  }
  for (const char* refused :
       {"file:///etc/passwd", "javascript:alert(1)", "lumaquill://app/", "ftp://lumaquill.io",
        "x-custom:open", "HTTPS//lumaquill.io", "https://", "", "data:text/html,hi"}) {
    EXPECT_FALSE(is_openable_url(QUrl(QString::fromLatin1(refused)))) << refused;
  }
}

// The origin takes the app scheme with host app and nothing more: another host, a port or user
// info each make it another origin, and so does any other scheme.
TEST(AppOriginTest, OnlyTheAppHostOfTheAppSchemeIsTheOrigin) {
  EXPECT_TRUE(is_app_origin(QUrl("lumaquill://app/")));
  EXPECT_TRUE(is_app_origin(QUrl("lumaquill://app/wordbook/3?x=1")));
  for (const char* other : {"lumaquill://evil/", "lumaquill://app:8080/", "lumaquill://user@app/",
                            "https://app/", "qrc:/ui/index.html", "about:blank"}) {
    EXPECT_FALSE(is_app_origin(QUrl(QString::fromLatin1(other)))) << other;
  }
}

}  // namespace
}  // namespace lumaquill::shell
