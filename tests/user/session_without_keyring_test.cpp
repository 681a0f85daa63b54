/*
 * Tests the session on a bus without a keyring. Login reaches the server but fails with a
 * KEYRING_ERROR because the tokens cannot be stored. A refresh inside me_with_refresh still
 * succeeds when its new access token cannot be persisted, with a one-line warning on stderr.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "session_fixture.h"
#include "user/account.h"

namespace lumaquill::testing {
namespace {

// Runs on a session bus with no Secret Service (run_with_keyring.sh --without-keyring).
using SessionWithoutKeyringTest = SessionTest;

TEST_F(SessionWithoutKeyringTest, LoginAnswersAKeyringErrorAndSignsNobodyIn) {
  const auto answer = user::login(api, store, users, "ada@example.com", "pw");
  ASSERT_FALSE(answer.ok());
  const std::string prefix = "KEYRING_ERROR: ";
  EXPECT_EQ(answer.error().message.substr(0, prefix.size()), prefix);
  EXPECT_GT(answer.error().message.size(), prefix.size());  // the store's description follows
  // The sign-in went out, but no me request follows it once storing the tokens has failed.
  EXPECT_EQ(sent(), std::vector<std::string>{"sign-in ada@example.com pw"});
  EXPECT_EQ(user::get_user_data(users).value(), std::nullopt);
}

TEST_F(SessionWithoutKeyringTest, UnpersistedRefreshIsReportedOnceAndTheRestoreGoesOn) {
  // A rejected me forces the refresh path.
  server.script_once("GET", "/users/me", {401, "{}"});

  ::testing::internal::CaptureStderr();
  const auto me = api.me_with_refresh({"access-1", "refresh-1"}, store);
  const std::string written = ::testing::internal::GetCapturedStderr();

  ASSERT_TRUE(me.ok()) << me.error().text();
  EXPECT_EQ(sent(), (std::vector<std::string>{"me access-1", "refresh refresh-1", "me access-2"}));
  const std::string prefix = "failed to persist refreshed access token: ";
  EXPECT_EQ(written.substr(0, prefix.size()), prefix);
  // The first newline is the last character, so the warning is a single line.
  EXPECT_EQ(written.find('\n'), written.size() - 1) << "exactly one line: " << written;
  EXPECT_EQ(written.find("access-2"), std::string::npos);  // never the token itself
}

}  // namespace
}  // namespace lumaquill::testing
