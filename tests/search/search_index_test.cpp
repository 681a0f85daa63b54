#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "backup/database_copy.h"
#include "command_fixture.h"
#include "search/index_turns.h"
#include "search/search_index.h"
#include "text/folding.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;
using Words = std::vector<std::string>;

constexpr const char* index_parts_sql =
    "SELECT type, name FROM sqlite_schema WHERE name LIKE 'word_search%' AND type != 'table' "
    "OR name IN ('word_search', 'word_search_pending', 'word_search_folding') "
    "ORDER BY type, name";

const Rows all_index_parts = {{"table", "word_search"},          {"table", "word_search_folding"},
                              {"table", "word_search_pending"},  {"trigger", "word_search_delete"},
                              {"trigger", "word_search_insert"}, {"trigger", "word_search_update"}};

class SearchIndex : public testing::CommandFixture {
 protected:
  void add(const std::string& word, const std::string& meaning, const std::string& topic) {
    ok("add_word", Json{{"word", word}, {"meaning", meaning}, {"topic", topic}}.dump());
  }

  Words found(const std::string& query) {
    Words words;
    const std::string answer = ok("search_words", Json{{"query", query}, {"limit", 500}}.dump());
    if (answer.empty()) return words;
    for (const auto& record : Json::parse(answer)) words.push_back(record.at("word"));
    return words;
  }

  std::int64_t id_of(const std::string& word) {
    const auto found_rows = rows("SELECT id FROM words WHERE word = '" + word + "'");
    return found_rows.empty() ? -1 : std::stoll(found_rows[0][0]);
  }

  void restore(const std::filesystem::path& backup_file) {
    auto guard = db_->lock();
    ASSERT_TRUE(backup::restore_into(**guard, backup_file));
  }

  void sql(const std::string& statement) {
    auto guard = db_->lock();
    testing::execute_sql(**guard, statement);
  }
};

TEST_F(SearchIndex, TheFileGainsNothingUntilTheFirstSearch) {
  add("chat", "cat", "animals");
  EXPECT_EQ(rows(index_parts_sql), Rows{});
  EXPECT_EQ(found("chat"), Words{"chat"});
  EXPECT_EQ(rows(index_parts_sql), all_index_parts);
}

TEST_F(SearchIndex, StaysInStepThroughAddUpdateDeleteAndImport) {
  add("chien", "dog", "animals");
  add("chat", "cat", "animals");
  EXPECT_EQ(found("ch"), (Words{"chien", "chat"}));

  add("cheval", "horse", "animals");
  ok("update_word", Json{{"id", id_of("chat")}, {"word", "Katze"}, {"meaning", "cat"}}.dump());
  ok("delete_word", Json{{"id", id_of("chien")}}.dump());
  EXPECT_EQ(found("ch"), Words{"cheval"});
  EXPECT_EQ(found("katze"), Words{"Katze"});
  EXPECT_EQ(found("dog"), Words{});

  const Json imported = {{{"word", "chèvre"}, {"meaning", "goat"}, {"topic", "farm"}},
                         {{"word", "poule"}, {"meaning", "chicken"}, {"topic", "farm"}}};
  ok("import_words", Json{{"rows", imported}}.dump());
  EXPECT_EQ(found("CH"), (Words{"cheval", "chèvre", "poule"}));
  EXPECT_EQ(rows("SELECT count(*) FROM word_search_pending"), Rows{{"0"}});
}

TEST_F(SearchIndex, FollowsWritesOfOtherProgramsAndRebuildsWhenAPartIsMissing) {
  add("chat", "cat", "animals");
  EXPECT_EQ(found("chat"), Words{"chat"});
  // Plain SQL, as the sqlite3 shell would write it: no function of the application is needed.
  sql("UPDATE words SET word = 'gato', id = 100 WHERE word = 'chat'");
  sql("INSERT INTO words (word, meaning, topic) VALUES ('perro', 'dog', 'animals')");
  EXPECT_EQ(found("chat"), Words{});
  EXPECT_EQ(found("gato"), Words{"gato"});
  EXPECT_EQ(found("dog"), Words{"perro"});

  sql("DROP TRIGGER word_search_insert");
  sql("INSERT INTO words (word, meaning, topic) VALUES ('pájaro', 'bird', 'animals')");
  EXPECT_EQ(found("pajaro"), Words{"pájaro"});
  EXPECT_EQ(rows(index_parts_sql), all_index_parts);
}

// The index records the folding that built it; one built by another (an upgrade of ICU or Qt, a
// file from another computer) is built again, here seen by tokens today's folding never makes.
TEST_F(SearchIndex, IsBuiltAgainWhenAnotherFoldingBuiltIt) {
  add("Éclair", "lightning", "weather");
  EXPECT_EQ(found("eclair"), Words{"Éclair"});
  const Rows folding_now = {{text::folding_version()}};
  EXPECT_EQ(rows("SELECT version FROM word_search_folding"), folding_now);

  for (const char* recorded :
       {"UPDATE word_search_folding SET version = 'rules 0'", "DELETE FROM word_search_folding",
        "INSERT INTO word_search_folding SELECT * FROM word_search_folding"}) {
    SCOPED_TRACE(recorded);
    sql("UPDATE word_search SET word = 'éclair'");  // as a folding that keeps accents made it
    sql(recorded);
    EXPECT_EQ(found("eclair"), Words{"Éclair"});
    EXPECT_EQ(rows("SELECT version FROM word_search_folding"), folding_now);
  }
}

// A large backlog (an import, an older file) is folded a part at a time, each part its own
// transaction, with the lock free between parts; the index ends as one pass would leave it.
TEST_F(SearchIndex, ABacklogIsFoldedInTurnsWithTheLockFreeBetweenThem) {
  add("chat", "cat", "animals");
  EXPECT_EQ(found("chat"), Words{"chat"});
  sql("INSERT INTO words (word, meaning, topic) VALUES ('chien', 'dog', 'animals'), "
      "('cheval', 'horse', 'animals'), ('chèvre', 'goat', 'farm'), ('poule', 'chicken', 'farm')");
  const auto fold_two = [this] {
    auto guard = db_->lock();
    auto waiting = search::fold_some(**guard, 2);
    EXPECT_TRUE(waiting);
    return waiting && *waiting;
  };
  EXPECT_TRUE(fold_two());
  EXPECT_EQ(rows("SELECT count(*) FROM word_search_pending"), Rows{{"2"}});
  EXPECT_FALSE(fold_two());
  EXPECT_EQ(rows("SELECT count(*) FROM word_search_pending"), Rows{{"0"}});
  EXPECT_EQ(found("CH"), (Words{"chat", "chien", "cheval", "chèvre", "poule"}));

  // A missing part makes the first turn build the parts again, every word then waiting.
  sql("DROP TRIGGER word_search_insert");
  EXPECT_TRUE(fold_two());
  EXPECT_EQ(rows("SELECT count(*) FROM word_search_pending"), Rows{{"3"}});
  EXPECT_EQ(rows(index_parts_sql), all_index_parts);

  sql("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2500) "
      "INSERT INTO words (word, meaning, topic) SELECT 'w' || i, 'many', 'bulk' FROM n");
  int turns = 0;
  const auto done = search::catch_up_in_turns(*db_, [&] {
    ++turns;
    // Bounded, so that a lock still held fails here instead of hanging.
    const db::CommandDeadline soon(std::chrono::steady_clock::now() + std::chrono::seconds(1));
    EXPECT_TRUE(db_->lock());
  });
  ASSERT_TRUE(done) << done.error().message;
  EXPECT_EQ(turns, 5);  // 2,503 words waiting, 500 a turn
  EXPECT_EQ(rows("SELECT count(*) FROM word_search_pending"), Rows{{"0"}});
  EXPECT_EQ(found("w2500"), Words{"w2500"});
  EXPECT_EQ(found("CH"), (Words{"chat", "chien", "cheval", "chèvre", "poule"}));
}

TEST_F(SearchIndex, AnOlderFileIsIndexedAtItsFirstSearch) {
  // Words written before the index existed, as an older version left them.
  sql("INSERT INTO words (word, meaning, topic) VALUES ('Éclair', 'lightning', 'weather'), "
      "('orage', 'storm', 'weather')");
  EXPECT_EQ(found("eclair"), Words{"Éclair"});
  EXPECT_EQ(found("storm"), Words{"orage"});
}

TEST_F(SearchIndex, ARestoredBackupIsSearchedAsItIs) {
  // One backup from before the index existed, one made after a search.
  testing::TestDatabase old_store;
  {
    auto old = old_store.start();
    testing::execute_sql(old,
                         "INSERT INTO words (word, meaning, topic) VALUES ('alt', 'old', 't')");
  }
  add("neu", "new", "t");
  EXPECT_EQ(found("neu"), Words{"neu"});
  const auto indexed_backup = store_.file().parent_path() / "indexed.db";
  ASSERT_TRUE(backup::copy_live_database(*db_, indexed_backup));
  add("neuer", "newer", "t");
  EXPECT_EQ(found("neu"), (Words{"neu", "neuer"}));

  restore(old_store.file());
  EXPECT_EQ(found("alt"), Words{"alt"});
  EXPECT_EQ(found("neu"), Words{});

  restore(indexed_backup);
  EXPECT_EQ(found("neu"), Words{"neu"});
  EXPECT_EQ(found("alt"), Words{});
}

}  // namespace
}  // namespace lumaquill
