#include "launch_options.h"

#include <gtest/gtest.h>

#include <optional>
#include <vector>

namespace lumaquill {
namespace {

TEST(LaunchOptions, AddWordTakesTheNextArgumentUnlessItIsAFlag) {
  struct Case {
    QStringList arguments;
    std::optional<std::optional<QString>> add_word;  // outer: the flag; inner: its text
    bool background;
  };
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
    ASSERT_EQ(options.add_word.has_value(), add_word.has_value()) << shown;
    if (add_word) {
      EXPECT_EQ(options.add_word->text, *add_word) << shown;
    }
    EXPECT_EQ(options.background, background) << shown;
  }
}

}  // namespace
}  // namespace lumaquill
