/*
 * Checks that launch_options turns the command line into add_word, background, help and version
 * settings. An option that neither LumaQuill nor Qt knows is turned into an error that names it.
 * The result is tested for success with its bool or ok(). When it fails, its error() holds the
 * message.
 */
#include "launch_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumaquill {
namespace {

TEST(LaunchOptions, AddWordTakesTheNextArgumentUnlessItIsAFlag) {
  struct Case {
    QStringList arguments;
    // nullopt means --add-word is absent, an empty inner optional means it is present without
    // text, and a QString is the text it took.
    std::optional<std::optional<QString>> add_word;  // outer: the flag; inner: its text
    bool background;
  };
  // Tracing the cases: "--add-word --background" leaves the word without text and still sets
  // background. "-x" and "" count as text because they follow --add-word directly. A stray
  // "serendipity" before the flag is not an error.
  const std::vector<Case> cases = {
      {{"lumaquill"}, std::nullopt, false},
      {{"lumaquill", "--add-word"}, std::optional<QString>(), false},
      {{"lumaquill", "--add-word", "serendipity"}, QString("serendipity"), false},
      {{"lumaquill", "--add-word", "two words", "--background"}, QString("two words"), true},
      {{"lumaquill", "--add-word", "--background"}, std::optional<QString>(), true},
      {{"lumaquill", "--add-word", "-x"}, QString("-x"), false},
      {{"lumaquill", "--add-word", ""}, QString(""), false},
      {{"lumaquill", "serendipity", "--add-word"}, std::optional<QString>(), false},
  };
  for (const auto& [arguments, add_word, background] : cases) {
    const auto options = launch_options(arguments);
    const auto shown = arguments.join(' ').toStdString();
    ASSERT_TRUE(options) << shown;
    ASSERT_EQ(options->add_word.has_value(), add_word.has_value()) << shown;
    if (add_word) {
      EXPECT_EQ(options->add_word->text, *add_word) << shown;
    }
    EXPECT_EQ(options->background, background) << shown;
  }
}

// Qt's own options (with their values) and the engine's arguments after its separator are let
// through; any other option is refused by name, wherever it stands.
TEST(LaunchOptions, RefusesOnlyOptionsNeitherLumaQuillNorQtKnows) {
  struct Case {
    QStringList arguments;
    std::optional<std::string> error;
  };
  // "--background=yes" is refused because the flag takes no value. Qt's options pass in both the
  // single and double dash forms, and with a separate value or with "=". Everything after
  // --webEngineArgs passes through, --no-sandbox included. A lone "-" is accepted.
  const std::vector<Case> cases = {
      {{"lumaquill", "--bogus"}, "unknown option --bogus"},
      {{"lumaquill", "--background", "-x"}, "unknown option -x"},
      {{"lumaquill", "--add-word", "lucid", "--help-me"}, "unknown option --help-me"},
      {{"lumaquill", "--background=yes"}, "unknown option --background=yes"},
      {{"lumaquill", "-platform", "offscreen", "--verbose"}, std::nullopt},
      {{"lumaquill", "--platform", "offscreen"}, std::nullopt},
      {{"lumaquill", "-style=fusion", "-reverse"}, std::nullopt},
      {{"lumaquill", "-display", ":1", "--add-word"}, std::nullopt},
      {{"lumaquill", "--webEngineArgs", "--remote-debugging-port=9222", "--no-sandbox"},
       std::nullopt},
      {{"lumaquill", "-"}, std::nullopt},
  };
  for (const auto& [arguments, error] : cases) {
    const auto options = launch_options(arguments);
    const auto shown = arguments.join(' ').toStdString();
    ASSERT_EQ(options.ok(), !error.has_value()) << shown;
    if (error) {
      EXPECT_EQ(options.error().message, *error) << shown;
    }
  }
}

TEST(LaunchOptions, HelpAndVersionAreSeenAmongOtherOptions) {
  // -h is seen even when it comes after another option.
  const auto help = launch_options({"lumaquill", "--background", "-h"});
  ASSERT_TRUE(help);
  EXPECT_TRUE(help->help);
  EXPECT_FALSE(help->version);
  const auto version = launch_options({"lumaquill", "--add-word", "--version"});
  ASSERT_TRUE(version);
  EXPECT_TRUE(version->version);
  // --version right after --add-word is taken as a flag, not as the word, so add_word is present
  // but has no text.
  EXPECT_FALSE(version->add_word->text.has_value());
}

}  // namespace
}  // namespace lumaquill
