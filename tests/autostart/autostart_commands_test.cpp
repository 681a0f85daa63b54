/*
 * Runs the get_autostart and set_autostart commands by name through the dispatcher, against an
 * AutostartEntry whose folder lies inside a temporary directory. SetUp registers that entry in the
 * managed state the dispatcher reads. call hands the answer, which arrives through a callback,
 * back as a plain Result. The tests then check the JSON text of each answer, the desktop file left
 * on disk and the wording of the errors.
 */
#include <gtest/gtest.h>

#include <optional>

#include "autostart/autostart_entry.h"
#include "dispatcher.h"
#include "fake_app_handle.h"
#include "temp_dir.h"

namespace lumaquill {
namespace {

class AutostartCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    state_.manage(std::make_shared<autostart::AutostartEntry>(
        dir_.path() / "autostart", "io.lumaquill.app", std::string("lumaquill")));
  }

  // dispatch must return true, meaning it knew the command, and must pass its answer to the
  // callback. If the callback never ran, the Error "no answer" comes back, so the test fails on a
  // comparison instead of dereferencing an empty optional.
  Result<std::string> call(const std::string& name, const std::string& args) {
    std::optional<Result<std::string>> answer;
    EXPECT_TRUE(dispatch(name, args, state_, app_, [&](Result<std::string> a) { answer = a; }));
    return answer.value_or(Error{"no answer"});
  }

  testing::TempDir dir_;
  ManagedState state_;
  testing::FakeAppHandle app_;
};

TEST_F(AutostartCommands, SetAndGetGoThroughTheDispatcher) {
  // get_autostart accepts both empty arguments and "{}". Enabling is checked both through the
  // answer and through the io.lumaquill.app.desktop file in the fixture's folder.
  EXPECT_EQ(*call("get_autostart", ""), R"({"enabled":false})");
  EXPECT_EQ(*call("set_autostart", R"({"enabled":true})"), "null");
  EXPECT_EQ(*call("get_autostart", "{}"), R"({"enabled":true})");
  EXPECT_TRUE(std::filesystem::exists(dir_.path() / "autostart" / "io.lumaquill.app.desktop"));
  EXPECT_EQ(*call("set_autostart", R"({"enabled":false})"), "null");
  EXPECT_EQ(*call("get_autostart", ""), R"({"enabled":false})");
}

TEST_F(AutostartCommands, BadArgumentsNameTheKeyAndChangeNothing) {
  // The three cases are a missing key, a string value and a null. Each must be refused with a
  // message naming "enabled", and the final get shows that none of them switched autostart on.
  for (const char* args : {"{}", R"({"enabled":"yes"})", R"({"enabled":null})"}) {
    const auto answer = call("set_autostart", args);
    ASSERT_FALSE(answer.ok()) << args;
    EXPECT_NE(answer.error().message.find("enabled"), std::string::npos) << answer.error().message;
  }
  EXPECT_EQ(*call("get_autostart", ""), R"({"enabled":false})");
}

}  // namespace
}  // namespace lumaquill
