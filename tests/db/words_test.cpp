/*
 * Tests word and topic storage through a single connection. The WordList cases share one read-only
 * store, built once for the suite, and check how get_words_by_topic sorts, filters with a trimmed
 * LIKE-style search and joins words to topics by exact name. The Store fixture gets a fresh file
 * for each test and checks topic creation and toggling, exact text storage, updates, deletes,
 * random picks from active topics and the count of times a word was shown.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <optional>

#include "db/words.h"
#include "test_database.h"

namespace lumaquill::db {
namespace {

using testing::execute_sql;
using testing::query_rows;
using testing::TestDatabase;
using Rows = std::vector<std::vector<std::string>>;

std::vector<std::string> words_of(const std::vector<models::Word>& words) {
  std::vector<std::string> texts;
  // Reduces results to their word text, so the expected orders can be written as plain string
  // lists.
  for (const auto& word : words) texts.push_back(word.word);
  return texts;
}

struct WordListCase {
  std::string name;
  std::int64_t topic_id;
  std::string sort_field;
  std::string sort_direction;
  std::optional<std::string> search;
  std::vector<std::string> expected;
};

class WordList : public ::testing::TestWithParam<WordListCase> {
 protected:
  // Read-only cases share one store. Topic 1 "Animals" holds one word; topic 2 "animals" differs
  // only in case and holds five.
  static void SetUpTestSuite() {
    store_ = std::make_unique<TestDatabase>();
    connection_ = std::make_unique<Connection>(store_->start());
    // The meanings m0 to m5 are handed out against word order, so sorting by meaning gives a
    // different order from sorting by word.
    const std::vector<std::array<std::string, 3>> rows = {
        {"cow", "m0", "Animals"},   {"cat", "m1", "animals"}, {"Dog", "m5", "animals"},
        {"dogma", "m2", "animals"}, {"abc", "m4", "animals"}, {"Éclair", "m3", "animals"}};
    for (const auto& [word, meaning, topic] : rows) {
      ASSERT_TRUE(add_word(*connection_, word, meaning, topic).ok());
    }
  }
  static void TearDownTestSuite() {
    // The connection is released before the store that created it.
    connection_.reset();
    store_.reset();
  }

  static inline std::unique_ptr<TestDatabase> store_;
  static inline std::unique_ptr<Connection> connection_;
};

TEST_P(WordList, SortsAndFilters) {
  const auto& c = GetParam();
  auto words =
      get_words_by_topic(*connection_, {c.topic_id, c.sort_field, c.sort_direction, c.search});
  ASSERT_TRUE(words.ok()) << words.error().message;
  EXPECT_EQ(words_of(*words), c.expected);
}

// Byte order: the capital D sorts before every lower-case letter, and É, whose first byte lies
// above all ASCII, sorts last.
const std::vector<std::string> by_word = {"Dog", "abc", "cat", "dogma", "Éclair"};
const std::vector<std::string> by_word_desc = {"Éclair", "dogma", "cat", "abc", "Dog"};

INSTANTIATE_TEST_SUITE_P(
    Cases, WordList,
    ::testing::Values(
        WordListCase{"WordAscendingInByteOrder", 2, "word", "asc", std::nullopt, by_word},
        WordListCase{"MeaningDescending",
                     2,
                     "meaning",
                     "DESC",
                     std::nullopt,
                     {"Dog", "abc", "Éclair", "dogma", "cat"}},
        WordListCase{"MeaningAscending",
                     2,
                     "meaning",
                     "ASC",
                     std::nullopt,
                     {"cat", "dogma", "Éclair", "abc", "Dog"}},
        WordListCase{"CapitalisedMeaningSortsByWord", 2, "Meaning", "desc", std::nullopt,
                     by_word_desc},
        WordListCase{"OtherColumnSortsByWord", 2, "times_shown", "", std::nullopt, by_word},
        WordListCase{"DescInMixedCase", 2, "", "dEsC", std::nullopt, by_word_desc},
        WordListCase{"UnknownDirectionAscends", 2, "word", "descending", std::nullopt, by_word},
        WordListCase{"SearchTrimmedOfAsciiBlanks", 2, "word", "asc", " \tdog\n ", {"Dog", "dogma"}},
        WordListCase{"SearchTrimmedOfUnicodeSpaces",
                     2,
                     "word",
                     "asc",
                     "\u3000\u00a0dog\u2003",
                     {"Dog", "dogma"}},
        WordListCase{"EmptySearchMatchesAll", 2, "word", "asc", "", by_word},
        WordListCase{"BlankSearchMatchesAll", 2, "word", "asc", "\u00a0 ", by_word},
        WordListCase{"PercentIsAWildcard", 2, "word", "asc", "%", by_word},
        WordListCase{"UnderscoreMatchesOneCharacter", 2, "word", "asc", "a_c", {"abc"}},
        WordListCase{"AsciiLettersMatchInAnyCase", 2, "word", "asc", "DOG", {"Dog", "dogma"}},
        WordListCase{"OtherLettersMatchOnlyExactly", 2, "word", "asc", "éclair", {}},
        WordListCase{"ExactOtherLettersMatch", 2, "word", "asc", "Écl", {"Éclair"}},
        WordListCase{"MeaningIsNotSearched", 2, "word", "asc", "m1", {}},
        WordListCase{"TopicJoinedByExactName", 1, "word", "asc", std::nullopt, {"cow"}},
        WordListCase{"UnknownTopicIsEmpty", 99, "word", "asc", std::nullopt, {}}),
    [](const auto& test) { return test.param.name; });

class Store : public ::testing::Test {
 protected:
  Rows topics() {
    return query_rows(connection_, "SELECT id, topic, is_active FROM topics ORDER BY id");
  }

  TestDatabase store_;
  Connection connection_ = store_.start();
};

TEST_F(Store, TopicsAreCreatedOffAndDistinctByExactName) {
  // Each of these names, including the empty and the padded one, gets its own topic, and every new
  // topic starts off.
  for (const char* topic : {"b", "B", "", " b "})
    ASSERT_TRUE(add_word(connection_, "w", "m", topic).ok());
  auto listed = get_topics(connection_);
  ASSERT_TRUE(listed.ok());
  // Topics are listed in byte order of their names, "" < " b " < "B" < "b", while the ids show the
  // order in which they were created.
  EXPECT_EQ(*listed, (std::vector<models::Topic>{
                         {3, "", false}, {4, " b ", false}, {2, "B", false}, {1, "b", false}}));
}

TEST_F(Store, ToggleFlipsOnlyANamedTopicAndAddingKeepsItsState) {
  ASSERT_TRUE(add_word(connection_, "w", "m", "b").ok());
  // The result tells whether a topic with that name was found, not its new state: it is true here
  // when switching on and again below when switching off.
  EXPECT_EQ(*toggle_topic(connection_, "b"), true);
  ASSERT_TRUE(add_word(connection_, "w2", "m", "b").ok());
  // Adding a second word under an active topic leaves it active.
  EXPECT_EQ(topics(), (Rows{{"1", "b", "1"}}));

  EXPECT_EQ(*toggle_topic(connection_, "b"), true);
  EXPECT_EQ(topics(), (Rows{{"1", "b", "0"}}));

  EXPECT_EQ(*toggle_topic(connection_, "B"), false);
  EXPECT_EQ(*toggle_topic(connection_, "nothing"), false);
  EXPECT_EQ(topics(), (Rows{{"1", "b", "0"}}));
}

TEST_F(Store, TextIsStoredExactlyAsGiven) {
  ASSERT_TRUE(add_word(connection_, "  padded ", "", " pets ").ok());
  ASSERT_TRUE(add_word(connection_, "x", "two\nlines", "pets").ok());
  EXPECT_EQ(query_rows(connection_, "SELECT word, meaning, topic FROM words ORDER BY id"),
            (Rows{{"  padded ", "", " pets "}, {"x", "two\nlines", "pets"}}));
}

TEST_F(Store, UpdateAndDeleteChangeOnlyTheirRow) {
  ASSERT_TRUE(add_word(connection_, "a", "m", "t").ok());
  ASSERT_TRUE(add_word(connection_, "b", "m", "t").ok());
  ASSERT_TRUE(update_word_shown(connection_, 1).ok());
  const auto before = query_rows(
      connection_, "SELECT topic, times_shown, last_shown, created_at FROM words WHERE id = 1");

  ASSERT_TRUE(update_word(connection_, 1, "a2", "m2").ok());
  // update_word changes only the word and the meaning, so topic, count and times compare equal to
  // before.
  EXPECT_EQ(query_rows(connection_,
                       "SELECT topic, times_shown, last_shown, created_at FROM words WHERE id = 1"),
            before);
  // An id that does not exist, and a second delete of the same row, both still succeed without
  // changing anything.
  ASSERT_TRUE(update_word(connection_, 42, "z", "z").ok());
  ASSERT_TRUE(delete_word(connection_, 2).ok());
  ASSERT_TRUE(delete_word(connection_, 2).ok());
  EXPECT_EQ(query_rows(connection_, "SELECT id, word, meaning FROM words"),
            (Rows{{"1", "a2", "m2"}}));
}

TEST_F(Store, TopicOutlivesItsLastWord) {
  ASSERT_TRUE(add_word(connection_, "only", "m", "solo").ok());
  ASSERT_TRUE(delete_word(connection_, 1).ok());
  // Topic 1 still exists after its only word is deleted, and it lists no words.
  EXPECT_TRUE(get_words_by_topic(connection_, {1, "word", "asc", std::nullopt})->empty());
  EXPECT_EQ(topics(), (Rows{{"1", "solo", "0"}}));
}

// The two statements of add_word are separate: a failing word insert keeps the new topic.
TEST_F(Store, AddWordKeepsTheTopicWhenTheWordInsertFails) {
  // The trigger aborts every word insert, so the topic row created first is the only write left.
  execute_sql(
      connection_,
      "CREATE TRIGGER refuse BEFORE INSERT ON words BEGIN SELECT RAISE(ABORT, 'refused'); END");
  auto added = add_word(connection_, "w", "m", "fresh");
  ASSERT_FALSE(added.ok());
  EXPECT_EQ(added.error().message, "refused");
  EXPECT_EQ(topics(), (Rows{{"1", "fresh", "0"}}));
}

TEST_F(Store, RandomWordComesOnlyFromActiveTopics) {
  // With no words, or with no active topic, the pick is an empty optional rather than an error.
  EXPECT_EQ(*get_random_word(connection_), std::nullopt);
  ASSERT_TRUE(add_word(connection_, "on", "m", "active").ok());
  ASSERT_TRUE(add_word(connection_, "off", "m", "inactive").ok());
  EXPECT_EQ(*get_random_word(connection_), std::nullopt);

  ASSERT_TRUE(toggle_topic(connection_, "active").ok());
  // Twenty picks all give "on", so a word from the inactive topic is never chosen.
  for (int pick = 0; pick < 20; ++pick) {
    auto word = get_random_word(connection_);
    ASSERT_TRUE(word.ok() && word->has_value());
    EXPECT_EQ((*word)->word, "on");
  }
}

TEST_F(Store, ShownWordIsCounted) {
  ASSERT_TRUE(add_word(connection_, "w", "m", "t").ok());
  ASSERT_TRUE(update_word_shown(connection_, 1).ok());
  ASSERT_TRUE(update_word_shown(connection_, 1).ok());
  // Id 7 does not exist, so this call succeeds and changes nothing.
  ASSERT_TRUE(update_word_shown(connection_, 7).ok());
  auto words = get_words_by_topic(connection_, {1, "word", "asc", std::nullopt});
  ASSERT_EQ(words->size(), 1u);
  // Two shows of id 1 give a count of 2 and set last_shown.
  EXPECT_EQ(words->front().times_shown, 2);
  EXPECT_TRUE(words->front().last_shown.has_value());
}

}  // namespace
}  // namespace lumaquill::db
