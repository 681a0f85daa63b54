#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_fixture.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

// The search ranks with its own copy of bm25 that reads each row's size from a join: every row
// must get the very number bm25 gives, or ties and orders would change.
class Ranking : public testing::CommandFixture {};

TEST_F(Ranking, GivesEveryRowExactlyWhatBm25Gives) {
  Json imported = Json::array();
  const char* meanings[] = {"the cat", "the cat and the dog", "a cat of the cats", "the",
                            "to run the race", "the cat sat on the mat by the door today"};
  for (int i = 0; i < 60; ++i) {
    imported.push_back({{"word", i % 4 == 0 ? "the cat" : "word" + std::to_string(i)},
                    {"meaning", meanings[i % 6]},
                    {"topic", "t"}});
  }
  ok("import_words", Json{{"rows", imported}}.dump());
  ok("search_words", R"({"query":"cat","limit":null})");  // builds and registers

  for (const char* match : {R"("the"*)", R"("cat"*)", R"("the" AND "ca"*)",
                            R"(("the"*) NOT word : ("the"*))", R"(word : ("cat"*))",
                            R"("the cat"* AND "do"*)"}) {
    SCOPED_TRACE(match);
    const Rows compared = rows(
        std::string("SELECT count(*), sum(same) FROM (SELECT bm25(word_search, 4.0, 1.0) = "
                    "lumaquill_bm25(word_search, sizes.sz, 4.0, 1.0) AS same "
                    "FROM word_search CROSS JOIN word_search_docsize AS sizes "
                    "ON sizes.id = word_search.rowid WHERE word_search MATCH '") +
        match + "' LIMIT -1)");  // the limit keeps the functions out of the sum's context
    ASSERT_EQ(compared.size(), 1u);
    EXPECT_NE(compared[0][0], "0");
    EXPECT_EQ(compared[0][1], compared[0][0]);
  }
}

}  // namespace
}  // namespace lumaquill
