/*
 * Tests import_words through the command fixture: trimming and the default topic, skipping
 * duplicates, refusing a whole call for one bad row, rolling back after a failed insert, and
 * holding the database lock for the whole import. Results are checked by reading the words and
 * topics tables directly.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_fixture.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;
using Rows = std::vector<std::vector<std::string>>;

Json row(const std::string& word, const std::string& meaning, const std::string& topic) {
  return {{"word", word}, {"meaning", meaning}, {"topic", topic}};
}

std::string import_args(const Json& rows) { return Json{{"rows", rows}}.dump(); }

class ImportWords : public testing::CommandFixture {
 protected:
  // Words rows followed by topics rows, compared before and after a refused call to show that
  // nothing changed.
  Rows everything() {
    auto all = rows("SELECT id, word, meaning, topic FROM words ORDER BY id");
    const auto topics = rows("SELECT * FROM topics ORDER BY id");
    all.insert(all.end(), topics.begin(), topics.end());
    return all;
  }
};

TEST_F(ImportWords, TrimsLikeTheWordsPageAndCreatesTopicsSwitchedOff) {
  ok("add_word", R"({"word":"chien","meaning":"dog","topic":"animals"})");
  ok("toggle_topic", R"({"topic":"animals"})");
  // A byte order mark, tabs and U+3000 are trimmed, an all-blank topic becomes general, and the
  // NEL before wind stays because the UI does not trim it.
  const Json input = {row("  chat\t", "\ufeffcat\u3000", " animals "), row("tree", "arbre", "  "),
                      row("vent", " \u0085wind", "weather")};
  EXPECT_EQ(ok("import_words", import_args(input)), R"({"added":3,"skipped":0})");
  EXPECT_EQ(rows("SELECT word, meaning, topic FROM words ORDER BY id"),
            (Rows{{"chien", "dog", "animals"},
                  {"chat", "cat", "animals"},
                  {"tree", "arbre", "general"},
                  {"vent", "\u0085wind", "weather"}}));
  // An existing topic keeps its switch; new ones start off.
  EXPECT_EQ(rows("SELECT topic, is_active FROM topics ORDER BY topic"),
            (Rows{{"animals", "1"}, {"general", "0"}, {"weather", "0"}}));
}

TEST_F(ImportWords, SkipsExactDuplicatesWithinAndAcrossCalls) {
  ok("add_word", R"({"word":"chien","meaning":"dog","topic":"animals"})");
  // The first row matches the stored word and the third matches the second once trimmed, so 3 rows
  // are added and 2 skipped.
  const Json first = {row("chien", "dog", "animals"),  // stored already
                      row(" chat", "cat", "animals"),  // new
                      row("chat ", "cat", "animals"),  // same as the row before, once trimmed
                      row("chat", "Cat", "animals"),   // differs in case: new
                      row("chat", "cat", "pets")};     // differs in topic: new
  EXPECT_EQ(ok("import_words", import_args(first)), R"({"added":3,"skipped":2})");
  // Running the same rows again finds all five already stored.
  EXPECT_EQ(ok("import_words", import_args(first)), R"({"added":0,"skipped":5})");
  EXPECT_EQ(rows("SELECT word, meaning, topic FROM words ORDER BY id"),
            (Rows{{"chien", "dog", "animals"},
                  {"chat", "cat", "animals"},
                  {"chat", "Cat", "animals"},
                  {"chat", "cat", "pets"}}));
  // An empty list is accepted and counts nothing.
  EXPECT_EQ(ok("import_words", import_args(Json::array())), R"({"added":0,"skipped":0})");
}

TEST_F(ImportWords, RefusesTheWholeCallForOneBadRowNamingIt) {
  ok("add_word", R"({"word":"chien","meaning":"dog","topic":"animals"})");
  const Rows before = everything();
  const Json good = row("chat", "cat", "animals");
  // Rows are counted from 0. The last input is an object, so after wrapping, rows itself is not an
  // array.
  const std::vector<std::pair<Json, std::string>> cases = {
      {Json{good, good, row(" \t\u00a0", "empty", "x")}, "row 2: the word is empty"},
      {Json{good, Json{{"word", "a"}, {"topic", "b"}}},
       "row 1: member `meaning`: the key is missing"},
      {Json::array({Json{{"word", "a"}, {"meaning", "b"}, {"topic", 3}}}),
       "row 0: member `topic`: expected a string, found 3"},
      {Json{good, nullptr}, "row 1: expected an object, found null"},
      {Json{{"rows", "not rows"}}, "expected an array, found object"},
  };
  for (const auto& [input, message] : cases) {
    auto answer = call("import_words", import_args(input));
    ASSERT_FALSE(answer) << input;
    EXPECT_EQ(answer.error().message,
              "invalid argument `rows` for command `import_words`: " + message);
  }
  // A call without a rows key is refused as well.
  EXPECT_FALSE(call("import_words", "{}"));
  // Good rows before the bad one left nothing behind.
  EXPECT_EQ(everything(), before);
}

TEST_F(ImportWords, AFailingInsertLeavesTheStoreAsItWas) {
  ok("add_word", R"({"word":"chien","meaning":"dog","topic":"animals"})");
  const Rows before = everything();
  {
    auto guard = db_->lock();
    // Done under the lock because the dispatcher shares this connection; a temporary trigger
    // exists only on the connection that made it.
    testing::execute_sql(**guard,
                         "CREATE TEMP TRIGGER refuse BEFORE INSERT ON words WHEN NEW.word = 'boom' "
                         "BEGIN SELECT RAISE(ABORT, 'refused by trigger'); END");
  }
  const Json input = {row("a", "1", "new topic"), row("boom", "2", "other"), row("c", "3", "x")};
  auto answer = call("import_words", import_args(input));
  ASSERT_FALSE(answer);
  // The trigger's message comes back unchanged, and the first row and its new topic are gone.
  EXPECT_EQ(answer.error().message, "refused by trigger");
  EXPECT_EQ(everything(), before);
  // The store is usable afterwards: the transaction was closed.
  EXPECT_EQ(ok("import_words", import_args(Json::array({row("a", "1", "new topic")}))),
            R"({"added":1,"skipped":0})");
}

// Another user of the store locks it throughout a large import. Were the lock let go between
// statements, it would see part of the rows on the same connection.
TEST_F(ImportWords, HoldsTheLockOnceForTheWholeImport) {
  constexpr int count = 60'000;
  // A large batch gives the watcher chances to take the lock while the import is still running.
  Json input = Json::array();
  for (int i = 0; i < count; ++i) input.push_back(row("w" + std::to_string(i), "m", "bulk"));
  const std::string args = import_args(input);

  std::atomic<bool> done = false;
  std::set<std::string> seen;
  // Samples the word count under the lock about every millisecond until the import returns; any
  // count other than 0 or 60000 would mean the lock was let go partway.
  std::thread watcher([&] {
    while (!done) {
      auto guard = db_->lock();
      ASSERT_TRUE(guard);
      seen.insert(testing::query_rows(**guard, "SELECT count(*) FROM words")[0][0]);
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
  });
  EXPECT_EQ(ok("import_words", args), R"({"added":60000,"skipped":0})");
  done = true;
  watcher.join();
  for (const std::string& counted : seen) EXPECT_TRUE(counted == "0" || counted == "60000");
}

}  // namespace
}  // namespace lumaquill
