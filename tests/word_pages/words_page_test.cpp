/*
 * Tests get_words_page against get_words through the dispatch path the app uses. A fixture seeds a
 * database with nine words in two topics. Each test sends JSON args through call and reads either
 * the JSON answer or the error text. The checks cover three things: pages that are exact slices of
 * the full list, literal matching of `%`, `_` and backslash in page searches, and refusal of bad
 * params members.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include <nlohmann/json.hpp>

#include "dispatch_call.h"
#include "fake_app_handle.h"
#include "test_database.h"
#include "word_pages/words_page.h"

namespace lumaquill::word_pages {
namespace {

using nlohmann::json;

class WordsPageCommand : public ::testing::Test {
 protected:
  void SetUp() override {
    // The database must be managed and its queue set up before the add_word calls below, which go
    // through state_.
    state_.manage(db_);
    testing::manage_database_queue(state_);
    // Ties in both sort columns, a word in another topic, and texts that only a search tells
    // apart; the words do not come in id order.
    const char* rows[][3] = {
        {"pear", "fruit", "food"},    {"apple", "fruit", "food"},   {"pear", "tree", "food"},
        {"Apple", "company", "food"}, {"plum", "fruit", "food"},    {"apple", "fruit", "food"},
        {"kiwi", "bird", "animals"},  {"apricot", "fruit", "food"}, {"pear", "fruit", "food"},
    };
    // Food gets eight rows and animals one; the tests use topicId 1 for food, whose total they
    // expect to be 8.
    for (const auto& [word, meaning, topic] : rows) {
      call("add_word", json{{"word", word}, {"meaning", meaning}, {"topic", topic}});
    }
  }

  // The answer of one call: the JSON result, or the error text as a JSON string.
  json call(const std::string& name, const json& args) {
    // A failed answer's error message becomes a JSON string, so tests tell errors apart by
    // is_string.
    const auto answer = testing::dispatch_call(name, args.dump(), state_, app_);
    return answer ? json::parse(*answer) : json(answer.error().message);
  }

  testing::TestDatabase store_;
  // Declared after store_, so store_ is already built when start_shared runs; swapping the two
  // members would break that.
  std::shared_ptr<db::DbState> db_ = store_.start_shared();
  ManagedState state_;
  testing::FakeAppHandle app_;
};

// Every page is the same slice of what get_words gives for the same params (a search without `%`
// or `_`), so pages read one after another never overlap or skip a row, ties included.
TEST_F(WordsPageCommand, PagesAreSlicesOfTheWholeList) {
  // Cases vary the search (null, absent, empty, padded), use unknown sort values, uppercase DESC,
  // and a topic id past the two seeded ones; whatever get_words returns for each is the reference.
  const json cases[] = {
      {{"topicId", 1}, {"sortField", "word"}, {"sortDirection", "asc"}, {"search", nullptr}},
      {{"topicId", 1}, {"sortField", "word"}, {"sortDirection", "desc"}},
      {{"topicId", 1}, {"sortField", "meaning"}, {"sortDirection", "asc"}, {"search", "p"}},
      {{"topicId", 1}, {"sortField", "meaning"}, {"sortDirection", "DESC"}, {"search", " pear "}},
      {{"topicId", 1}, {"sortField", "other"}, {"sortDirection", "sideways"}, {"search", "a"}},
      {{"topicId", 2}, {"sortField", "word"}, {"sortDirection", "asc"}, {"search", ""}},
      {{"topicId", 99}, {"sortField", "word"}, {"sortDirection", "asc"}},
  };
  for (const auto& params : cases) {
    SCOPED_TRACE(params.dump());
    const json whole = call("get_words", {{"params", params}});
    ASSERT_TRUE(whole.is_array()) << whole;
    for (const int limit : {1, 2, 3, 1000}) {
      json joined = json::array();
      // Offsets run up to and including the size, so a page may start at the end. With 8 words and
      // limit 3, pages start at 0, 3 and 6; with limit 1, the page at offset 8 must come back
      // empty.
      for (std::size_t offset = 0; offset <= whole.size();
           offset += static_cast<std::size_t>(limit)) {
        json page_params = params;
        page_params["offset"] = offset;
        page_params["limit"] = limit;
        const json page = call("get_words_page", {{"params", page_params}});
        ASSERT_TRUE(page.is_object()) << page;
        EXPECT_EQ(page.begin().key(), "total");  // the record's own member order
        // total counts the whole filtered list, not the page, so it is the same on every page.
        EXPECT_EQ(page["total"], whole.size());
        for (const auto& word : page["words"]) joined.push_back(word);
      }
      EXPECT_EQ(joined, whole) << "limit " << limit;
    }
  }
}

// A user who types `%` or `_` means those characters; get_words keeps reading them as LIKE's
// wildcards, as it always has.
TEST_F(WordsPageCommand, SearchesForPercentAndUnderscoreLiterally) {
  for (const char* word : {"100%", "a_b", "a\\_b", "a\\b", "ab"}) {
    call("add_word", json{{"word", word}, {"meaning", "m"}, {"topic", "signs"}});
  }
  // The signs topic is created by the add_word calls above, so its id is looked up by name.
  json topic_id;
  for (const auto& topic : call("get_topics", json::object())) {
    if (topic["topic"] == "signs") topic_id = topic["id"];
  }
  const auto found = [&](const char* command, const char* search) {
    json params = {{"topicId", topic_id}, {"sortField", "word"}, {"sortDirection", "asc"},
                   {"search", search},    {"offset", 0},         {"limit", 100}};
    const json answer = call(command, {{"params", params}});
    const bool paged = command == std::string("get_words_page");
    std::vector<std::string> words;
    // get_words answers with a bare array, get_words_page with an object holding words and total.
    for (const auto& word : paged ? answer["words"] : answer) words.push_back(word["word"]);
    if (paged) {
      EXPECT_EQ(answer["total"], words.size()) << search;
    }
    return words;
  };
  using Words = std::vector<std::string>;
  EXPECT_EQ(found("get_words_page", "%"), Words{"100%"});
  // The expected order puts backslash before underscore, as the word sort does here.
  EXPECT_EQ(found("get_words_page", "_"), (Words{"a\\_b", "a_b"}));
  EXPECT_EQ(found("get_words_page", "a_b"), Words{"a_b"});
  EXPECT_EQ(found("get_words_page", "\\"), (Words{"a\\_b", "a\\b"}));
  EXPECT_EQ(found("get_words_page", "\\_"), Words{"a\\_b"});
  // In get_words `%` matches all five signs words and `_` matches exactly one character: a\b and
  // a_b have three characters and match a_b, while a\_b and ab do not.
  EXPECT_EQ(found("get_words", "%").size(), 5u);
  EXPECT_EQ(found("get_words", "a_b"), (Words{"a\\b", "a_b"}));
}

TEST_F(WordsPageCommand, RefusesAMissingOrOutOfRangeMemberNamingItAndTheCommand) {
  const json good = {{"topicId", 1},      {"sortField", "word"}, {"sortDirection", "asc"},
                     {"search", nullptr}, {"offset", 0},         {"limit", 10}};
  // Each case breaks one member of the valid params.
  struct Case {
    const char* member;
    json value;  // null: the member is left out
    std::string expected;
  };
  // offset must be a non-negative integer and limit an integer from 1 to 1000. A missing topicId
  // is reported against params as a whole, yet the message must still name it.
  const Case cases[] = {
      {"offset", nullptr, "invalid argument `params.offset` for command `get_words_page`"},
      {"offset", -1, "invalid argument `params.offset` for command `get_words_page`"},
      {"offset", "3", "invalid argument `params.offset` for command `get_words_page`"},
      {"limit", nullptr, "invalid argument `params.limit` for command `get_words_page`"},
      {"limit", 0, "invalid argument `params.limit` for command `get_words_page`"},
      {"limit", 1001, "invalid argument `params.limit` for command `get_words_page`"},
      {"limit", 2.5, "invalid argument `params.limit` for command `get_words_page`"},
      {"topicId", nullptr, "invalid argument `params` for command `get_words_page`"},
  };
  for (const auto& [member, value, expected] : cases) {
    json params = good;
    if (value.is_null()) {
      params.erase(member);
    } else {
      params[member] = value;
    }
    const json answer = call("get_words_page", {{"params", params}});
    ASSERT_TRUE(answer.is_string()) << member << " " << value << ": " << answer;
    // rfind at position 0 matches only at the start, so the message must begin with expected and
    // may go on with details.
    EXPECT_EQ(answer.get<std::string>().rfind(expected, 0), 0u) << answer;
    EXPECT_NE(answer.get<std::string>().find(member), std::string::npos) << answer;
  }
  // Leaving out params altogether fails the whole argument.
  EXPECT_EQ(call("get_words_page", json::object())
                .get<std::string>()
                .rfind("invalid argument `params` for command `get_words_page`", 0),
            0u);
  // The unchanged params succeed, with the eight food words from SetUp as total.
  EXPECT_EQ(call("get_words_page", {{"params", good}})["total"], 8);
}

}  // namespace
}  // namespace lumaquill::word_pages
