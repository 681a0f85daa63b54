/*
 * Pins the JSON text of each model record, comparing whole dumps so that a renamed, reordered or
 * differently escaped member fails.
 */
#include <gtest/gtest.h>

#include "models/settings.h"
#include "models/topic.h"
#include "models/user.h"
#include "models/word.h"

namespace lumaquill::models {
namespace {

// The UI reads members by name, but their order is part of the records' layout too.
TEST(RecordJson, MembersInLayoutOrder) {
  // The second word covers a negative id, empty strings, a newline that must come out escaped and
  // a last_shown that is set rather than null; the User record alone uses a camel-case key.
  const std::vector<std::pair<nlohmann::ordered_json, std::string>> cases = {
      {to_json(Word{3, "chien", "dog", "animals", 0, std::nullopt, "2025-03-01 14:05:09"}),
       R"({"id":3,"word":"chien","meaning":"dog","topic":"animals","times_shown":0,)"
       R"("last_shown":null,"created_at":"2025-03-01 14:05:09"})"},
      {to_json(Word{-1, "", "a\nb", "", 9, "2025-03-02 08:00:00", "2025-03-01 14:05:09"}),
       R"({"id":-1,"word":"","meaning":"a\nb","topic":"","times_shown":9,)"
       R"("last_shown":"2025-03-02 08:00:00","created_at":"2025-03-01 14:05:09"})"},
      {to_json(Topic{2, "verbs", true}), R"({"id":2,"topic":"verbs","is_active":true})"},
      {to_json(Settings{1, 60, false}), R"({"id":1,"interval_minutes":60,"is_active":false})"},
      {to_json(User{"u-1", "a@example.org", "user", true}),
       R"({"id":"u-1","email":"a@example.org","role":"user","isEmailVerified":true})"},
  };
  for (const auto& [json, expected] : cases) EXPECT_EQ(json.dump(), expected);
}

}  // namespace
}  // namespace lumaquill::models
