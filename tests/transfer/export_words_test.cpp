/*
 * Tests export_words over four words imported in SetUp: the order of its records, filtering by
 * topic id, matching get_words, and refusing bad topicId values.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_fixture.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;

class ExportWords : public testing::CommandFixture {
 protected:
  void SetUp() override {
    CommandFixture::SetUp();
    // Topics get ids in order of first appearance, so b-animals is 1 and a-colours 2, and the
    // words get ids 1 to 4 in row order.
    ok("import_words", R"({"rows":[
      {"word":"zèbre","meaning":"zebra","topic":"b-animals"},
      {"word":"rouge","meaning":"red","topic":"a-colours"},
      {"word":"chat","meaning":"cat","topic":"b-animals"},
      {"word":"bleu","meaning":"blue","topic":"a-colours"}]})");
  }

  // "word/topic" of each exported record, in order.
  std::vector<std::string> exported(const std::string& args) {
    std::vector<std::string> found;
    for (const auto& word : Json::parse(ok("export_words", args))) {
      found.push_back(word["word"].get<std::string>() + "/" + word["topic"].get<std::string>());
    }
    return found;
  }
};

TEST_F(ExportWords, GivesWordsByTopicNameThenId) {
  // Topic names put a-colours first, and within a topic ids decide, so rouge (2) precedes bleu (4)
  // and zèbre (1) precedes chat (3).
  EXPECT_EQ(exported(R"({"topicId":null})"),
            (std::vector<std::string>{"rouge/a-colours", "bleu/a-colours", "zèbre/b-animals",
                                      "chat/b-animals"}));
  // Topic ids follow creation: b-animals is 1.
  EXPECT_EQ(exported(R"({"topicId":1})"),
            (std::vector<std::string>{"zèbre/b-animals", "chat/b-animals"}));
  // An unknown topic id gives an empty list, not an error.
  EXPECT_EQ(exported(R"({"topicId":99})"), std::vector<std::string>{});
}

TEST_F(ExportWords, GivesTheRecordsOfGetWords) {
  const auto exported_words = Json::parse(ok("export_words", R"({"topicId":2})"));
  const auto listed = Json::parse(
      ok("get_words", R"({"params":{"topicId":2,"sortField":"word","sortDirection":"desc"}})"));
  EXPECT_EQ(exported_words, listed);  // rouge (id 2) then bleu (id 4), both ways
}

TEST_F(ExportWords, RefusesATopicIdThatIsNotAnIntegerOrNull) {
  // An absent key, a string and a fractional number are all refused; only an integer or null
  // passes.
  for (const char* args : {R"({})", R"({"topicId":"1"})", R"({"topicId":1.5})"}) {
    auto answer = call("export_words", args);
    ASSERT_FALSE(answer) << args;
    EXPECT_NE(answer.error().message.find("invalid argument `topicId` for command `export_words`"),
              std::string::npos)
        << answer.error().message;
  }
}

}  // namespace
}  // namespace lumaquill
