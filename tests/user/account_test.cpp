/*
 * Tests login, logout and get_user_data against the session fixture's fake account server, token
 * store and user state. A login sends a sign-in, stores the returned tokens, then asks for me with
 * the new access token and signs that user in. The failure cases check which of those effects
 * remain when a step fails. With a poisoned user state every command fails with the lock's
 * message, and logout still leaves the token store empty.
 */
#include "user/account.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "poisonable_mutex.h"
#include "session_fixture.h"

namespace lumaquill::testing {
namespace {

using AccountTest = SessionTest;

TEST_F(AccountTest, LoginStoresTheTokensAndSignsInAndASecondLoginReplacesBoth) {
  const auto first = user::login(api, store, users, "ada@example.com", " pass word ");
  ASSERT_TRUE(first.ok()) << first.error().message;
  EXPECT_EQ(*first, standing_user());
  // The password travels as given, spaces included; sent() puts one space between email and
  // password, hence the double space.
  EXPECT_EQ(sent(),
            (std::vector<std::string>{"sign-in ada@example.com  pass word ", "me access-1"}));
  EXPECT_TRUE(same_tokens(store.load(), tokens::Tokens{"access-1", "refresh-1"}));
  EXPECT_EQ(user::get_user_data(users).value(), standing_user());

  // The queued replies answer only this second login, giving fresh tokens and a different user.
  server.script_once("POST", "/users/sign-in",
                     {200, envelope(R"({"accessToken":"access-9","refreshToken":"refresh-9"})")});
  server.script_once(
      "GET", "/users/me",
      {200, envelope(R"({"user":{"id":"u-2","email":"bo@example.com","role":"admin",)"
                     R"("isEmailVerified":false}})")});
  const auto second = user::login(api, store, users, "bo@example.com", "pw");
  ASSERT_TRUE(second.ok()) << second.error().message;
  const models::User bo{"u-2", "bo@example.com", "admin", false};
  EXPECT_EQ(*second, bo);
  EXPECT_TRUE(same_tokens(store.load(), tokens::Tokens{"access-9", "refresh-9"}));
  EXPECT_EQ(user::get_user_data(users).value(), bo);
}

TEST_F(AccountTest, FailedLoginLeavesTheUserAloneAndKeepsTokensOnlyOnceStored) {
  struct Case {
    const char* name;
    const char* route;
    ScriptedReply reply;
    const char* error;
    bool tokens_kept;
  };
  // Tokens are stored once the sign-in succeeds, so only a failed sign-in leaves the store empty;
  // a failing me still keeps access-1 and refresh-1 from the standing sign-in reply.
  const Case cases[] = {
      {"credentials rejected",
       "/users/sign-in",
       {401, R"({"message":"Invalid credentials"})"},
       "SERVER_ERROR_401: Invalid credentials",
       false},
      // No refresh after a sign-in: the rejection is the answer, and the new tokens stay for the
      // next start.
      {"me rejected", "/users/me", {401, "{}"}, "UNAUTHORIZED", true},
      {"me failed", "/users/me", {500, "down"}, "SERVER_ERROR_500: down", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clearing the store and resetting the server before each case keeps one case's tokens and
    // queued replies out of the next.
    store.clear();
    server.reset();
    // The me route is a GET and sign-in a POST.
    server.script_once(std::string(c.route) == "/users/me" ? "GET" : "POST", c.route, c.reply);

    const auto answer = user::login(api, store, users, "ada@example.com", "pw");
    ASSERT_FALSE(answer.ok());
    EXPECT_EQ(answer.error().message, c.error);
    EXPECT_EQ(user::get_user_data(users).value(), std::nullopt);
    EXPECT_TRUE(same_tokens(
        store.load(),
        c.tokens_kept ? std::optional(tokens::Tokens{"access-1", "refresh-1"}) : std::nullopt));
    // Sign-in plus me when the tokens were stored, sign-in alone otherwise.
    EXPECT_EQ(sent().size(), c.tokens_kept ? 2U : 1U);  // no refresh request
  }
}

TEST_F(AccountTest, LogoutForgetsTheUserAndTheTokensWhoeverIsSignedIn) {
  // Logout with nothing stored still succeeds.
  ASSERT_TRUE(user::logout(store, users).ok());  // nobody signed in
  EXPECT_EQ(store.load(), std::nullopt);

  ASSERT_TRUE(user::login(api, store, users, "ada@example.com", "pw").ok());
  ASSERT_TRUE(user::logout(store, users).ok());
  EXPECT_EQ(user::get_user_data(users).value(), std::nullopt);
  EXPECT_EQ(store.load(), std::nullopt);
  // Only the login's sign-in and me requests: logout sends nothing to the server.
  EXPECT_EQ(sent().size(), 2U);  // nothing revoked on the server
}

TEST_F(AccountTest, PoisonedUserStateFailsEachCommandWithTheLockText) {
  // Leaves the user state's lock unusable by throwing while holding it.
  poison(users);

  const auto login = user::login(api, store, users, "ada@example.com", "pw");
  ASSERT_FALSE(login.ok());
  EXPECT_EQ(login.error().message, poisoned_lock_message);

  const auto logout = user::logout(store, users);
  ASSERT_FALSE(logout.ok());
  EXPECT_EQ(logout.error().message, poisoned_lock_message);
  // Even though logout reports the lock error, the store is empty afterwards.
  EXPECT_EQ(store.load(), std::nullopt);  // the tokens are gone all the same

  const auto user = user::get_user_data(users);
  ASSERT_FALSE(user.ok());
  EXPECT_EQ(user.error().message, poisoned_lock_message);
}

}  // namespace
}  // namespace lumaquill::testing
