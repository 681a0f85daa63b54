/*
 * Tests make_user, which turns a server user whose id may be any JSON value into a model user with
 * a text id and the other members unchanged.
 */
#include "user/user_from_server.h"

#include <gtest/gtest.h>

namespace lumaquill::user {
namespace {

TEST(UserFromServerTest, IdBecomesTextAndTheOtherMembersCarryOver) {
  struct Case {
    const char* id_json;
    const char* id_text;
  };
  // A string id loses its quotes and escapes; any other JSON value becomes its compact
  // serialization, without the spaces, and the largest unsigned 64-bit value keeps every digit.
  const Case cases[] = {
      {"42", "42"},
      {R"("42")", "42"},  // a string id gives the same text as the number
      {R"("a \"quoted\" id")", R"(a "quoted" id)"},
      {"-7", "-7"},
      {"18446744073709551615", "18446744073709551615"},
      {"4.5", "4.5"},
      {"null", "null"},
      {"true", "true"},
      {R"([1, "x"])", R"([1,"x"])"},
      {R"({ "a" : 1 })", R"({"a":1})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id_json);
    const models::User user =
        make_user({nlohmann::json::parse(c.id_json), "ada@example.com", "admin", true});
    EXPECT_EQ(user, (models::User{c.id_text, "ada@example.com", "admin", true}));
  }
}

}  // namespace
}  // namespace lumaquill::user
