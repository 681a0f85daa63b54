#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/database_copy.h"
#include "command_fixture.h"
#include "search/search_index.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;
using Words = std::vector<std::string>;

// The search ranks with its own copy of bm25 that keeps the rows' sizes in memory: every row
// must get the very number bm25 gives, or ties and orders would change.
class Ranking : public testing::CommandFixture {
 protected:
  Words found(const std::string& query) {
    Words words;
    for (const auto& record :
         Json::parse(ok("search_words", Json{{"query", query}, {"limit", nullptr}}.dump()))) {
      words.push_back(record.at("word"));
    }
    return words;
  }
};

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
                    "lumaquill_bm25(word_search, 4.0, 1.0) AS same "
                    "FROM word_search WHERE word_search MATCH '") +
        match + "' LIMIT -1)");  // the limit keeps the functions out of the sum's context
    ASSERT_EQ(compared.size(), 1u);
    EXPECT_NE(compared[0][0], "0");
    EXPECT_EQ(compared[0][1], compared[0][0]);
  }
}

// The rows' sizes are kept in memory from one search to the next: each way the file can change
// in between must be seen, or the order would follow sizes the rows no longer have. Shorter
// meanings rank first, so each change below swaps the two words.
TEST_F(Ranking, FollowsEveryChangeOfTheRowsSizesBetweenSearches) {
  ok("add_word", Json{{"word", "alpha"}, {"meaning", "run"}, {"topic", "t"}}.dump());
  ok("add_word", Json{{"word", "beta"}, {"meaning", "run a b c d"}, {"topic", "t"}}.dump());
  EXPECT_EQ(found("run"), (Words{"alpha", "beta"}));
  const auto backup_file = store_.file().parent_path() / "before.db";
  ASSERT_TRUE(backup::copy_live_database(*db_, backup_file));
  const auto alpha = rows("SELECT id FROM words WHERE word = 'alpha'").at(0).at(0);

  // This connection, through a command.
  ok("update_word",
     Json{{"id", std::stoll(alpha)}, {"word", "alpha"}, {"meaning", "run a b c d e f g"}}.dump());
  EXPECT_EQ(found("run"), (Words{"beta", "alpha"}));

  // Another connection, which folds the change itself: nothing is left waiting for this one.
  {
    auto other = store_.start();
    testing::execute_sql(other, "UPDATE words SET meaning = 'run' WHERE id = " + alpha);
    ASSERT_TRUE(search::bring_index_up_to_date(other));
  }
  EXPECT_EQ(found("run"), (Words{"alpha", "beta"}));

  // A backup restored into this connection, which counts no change of its own.
  ok("update_word",
     Json{{"id", std::stoll(alpha)}, {"word", "alpha"}, {"meaning", "run a b c d e f g"}}.dump());
  EXPECT_EQ(found("run"), (Words{"beta", "alpha"}));
  {
    auto guard = db_->lock();
    ASSERT_TRUE(backup::restore_into(**guard, backup_file));
  }
  EXPECT_EQ(found("run"), (Words{"alpha", "beta"}));
}

}  // namespace
}  // namespace lumaquill
