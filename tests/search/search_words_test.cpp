#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "command_fixture.h"

namespace lumaquill {
namespace {

using Json = nlohmann::json;
using Words = std::vector<std::string>;

std::string search_args(const std::string& query, const Json& limit = nullptr) {
  return Json{{"query", query}, {"limit", limit}}.dump();
}

class SearchWords : public testing::CommandFixture {
 protected:
  void add(const std::string& word, const std::string& meaning, const std::string& topic) {
    ok("add_word", Json{{"word", word}, {"meaning", meaning}, {"topic", topic}}.dump());
  }

  // The `word` of each record found, best first.
  Words found(const std::string& query, const Json& limit = nullptr) {
    Words words;
    const std::string answer = ok("search_words", search_args(query, limit));
    if (answer.empty()) return words;
    for (const auto& record : Json::parse(answer)) words.push_back(record.at("word"));
    return words;
  }
};

struct QueryCase {
  const char* query;
  Words expected;
};

void PrintTo(const QueryCase& query_case, std::ostream* out) { *out << query_case.query; }

class SearchQueries : public SearchWords, public ::testing::WithParamInterface<QueryCase> {
 protected:
  void SetUp() override {
    SearchWords::SetUp();
    // One import, one transaction: the table of queries runs against a fresh file each time.
    const std::vector<std::array<const char*, 3>> fixture = {
        {"être", "to be", "french"},
        {"Café", "a small restaurant serving coffee", "french"},
        {"σοφία", "wisdom", "greek"},
        {"שָׁלוֹם", "peace; hello", "hebrew"},
        {"مَرْحَبًا", "hello, in Arabic", "arabic"},
        {"日本語", "the Japanese language", "japanese"},
        {"serendipity", "a happy accident", "english"},
        {"🍎 apple", "a fruit", "emoji"},
        {"C++ (language)", R"(a programming language: "NEAR" AND OR *)", "code"},
        {"Straße", "street", "german"},
        {"İstanbul", "a city", "turkish"}};
    Json rows = Json::array();
    for (const auto& [word, meaning, topic] : fixture) {
      rows.push_back({{"word", word}, {"meaning", meaning}, {"topic", topic}});
    }
    ok("import_words", Json{{"rows", rows}}.dump());
  }
};

TEST_P(SearchQueries, FindsTheWordsThatHoldEveryQueryWord) {
  EXPECT_EQ(found(GetParam().query), GetParam().expected) << GetParam().query;
}

const QueryCase query_cases[] = {
    {"ETRE", {"être"}},
    {"cafe", {"Café"}},
    {"ΣΟΦΊΑ", {"σοφία"}},
    {"σοφια", {"σοφία"}},
    {"שלום", {"שָׁלוֹם"}},
    {"مرحبا", {"مَرْحَبًا"}},
    {"istanbul", {"İstanbul"}},
    {"STRASSE", {"Straße"}},
    // The last query word is a prefix; the others are whole words.
    {"serend", {"serendipity"}},
    {"serend happy", {}},
    {"happy serend", {"serendipity"}},
    // Every query word must match, in any order, in the word or the meaning.
    {"fruit apple", {"🍎 apple"}},
    {"hello peace", {"שָׁלוֹם"}},
    // Scripts without spaces match inside a word; a phrase must be contiguous.
    {"語", {"日本語"}},
    {"本語", {"日本語"}},
    {"日語", {}},
    {"🍎", {"🍎 apple"}},
    // A meaning match comes after word matches.
    {"language:", {"C++ (language)", "日本語"}},
    // The full-text syntax is searched for literally or ignored.
    {R"("NEAR")", {"C++ (language)"}},
    {"AND", {"C++ (language)"}},
    {"OR programming", {"C++ (language)"}},
    {R"("NEAR"(AND)", {"C++ (language)"}},
    {"NEAR(language", {}},
    {"c++", {"Café", "C++ (language)", "İstanbul"}},
    {"*", {}},
    {"(", {}},
    {"-", {}},
    {R"(")", {}},
    {"word:", {}},
    {"meaning : hello", {}},
    // Blank or unmatched queries find nothing.
    {"", {}},
    {" \t ", {}},
    {"xylophone", {}},
};

INSTANTIATE_TEST_SUITE_P(Fixture, SearchQueries, ::testing::ValuesIn(query_cases));

TEST_F(SearchWords, EqualWordFirstThenWordMatchesThenMeaningMatchesEachByRankThenId) {
  add("rerun", "to run again", "verbs");
  add("runner", "one who runs", "nouns");
  add("Run", "to move fast on foot", "verbs");
  add("sprint", "to run fast", "verbs");
  add("run", "a series", "nouns");
  add("running shoe", "a shoe", "things");
  add("run", "to operate", "computing");
  // Equal words first: the shorter records rank higher and, ranked alike, go by id; then the
  // word matches; then the meanings, where "to run fast" and "to run again" rank alike.
  EXPECT_EQ(found("RUN"),
            (Words{"run", "run", "Run", "runner", "running shoe", "rerun", "sprint"}));
  const Json first = Json::parse(ok("search_words", search_args("run", 2)));
  EXPECT_EQ(first[0].at("meaning"), "a series");
  EXPECT_EQ(first[1].at("meaning"), "to operate");
}

TEST_F(SearchWords, AnswersTheSameRecordsAsTheTopicList) {
  add("chat", "cat", "animals");
  const Json listed = Json::parse(
      ok("get_words", R"({"params":{"topicId":1,"sortField":"word","sortDirection":"asc"}})"));
  EXPECT_EQ(Json::parse(ok("search_words", search_args("CHAT"))), listed);
}

TEST_F(SearchWords, LimitIsFiftyByDefaultAndAtMostFiveHundred) {
  std::vector<Json> many;
  for (int i = 0; i < 60; ++i)
    many.push_back({{"word", "w" + std::to_string(i)}, {"meaning", "m"}, {"topic", "t"}});
  ok("import_words", Json{{"rows", many}}.dump());
  EXPECT_EQ(found("w").size(), 50u);
  EXPECT_EQ(found("w", 500).size(), 60u);
  EXPECT_EQ(found("w", 1), Words{"w0"});
}

TEST_F(SearchWords, RefusesALimitOutsideOneToFiveHundredNamingIt) {
  for (const char* limit : {"0", "501", "-1", "1.5", "\"10\"", "true", "1e2"}) {
    auto answer = call("search_words", std::string(R"({"query":"x","limit":)") + limit + "}");
    ASSERT_FALSE(answer) << limit;
    EXPECT_NE(answer.error().message.find("`limit`"), std::string::npos)
        << limit << ": " << answer.error().message;
  }
  auto without_query = call("search_words", R"({"limit":null})");
  ASSERT_FALSE(without_query);
  EXPECT_NE(without_query.error().message.find("`query`"), std::string::npos);
}

std::string repeated(const std::string& text, int times) {
  std::string joined;
  for (int i = 0; i < times; ++i) joined += text;
  return joined;
}

// A query's cost grows with the square of its words, under the database lock: a longer one is
// refused naming `query`, and one just within the bounds is searched.
TEST_F(SearchWords, RefusesAQueryOfMoreThan256CharactersOr16WordsNamingIt) {
  add("run", "to move fast", "verbs");
  const std::string refused = "invalid argument `query` for command `search_words`: ";
  const struct {
    std::string query;
    std::string error;  // empty: the query is searched
  } cases[] = {
      {repeated("run ", 16), ""},
      {repeated("run ", 16) + "\"-- * (", ""},  // words of only punctuation are no words
      {repeated("r", 256), ""},
      {repeated("ü", 256), ""},  // characters, not bytes
      {repeated("run ", 17), refused + "expected at most 16 words, found 17"},
      {repeated("r.", 8) + " " + repeated("run ", 16),
       refused + "expected at most 16 words, found 17"},
      {repeated("r", 257), refused + "expected at most 256 characters, found 257"},
      {repeated("run ", 3000), refused + "expected at most 256 characters, found 12000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.query.substr(0, 40));
    const auto answer = call("search_words", search_args(c.query));
    if (c.error.empty()) {
      ASSERT_TRUE(answer) << answer.error().message;
    } else {
      ASSERT_FALSE(answer);
      EXPECT_EQ(answer.error().message, c.error);
    }
  }
  EXPECT_EQ(found(repeated("run ", 16)), Words{"run"});
}

}  // namespace
}  // namespace lumaquill
