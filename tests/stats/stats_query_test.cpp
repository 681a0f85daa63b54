#include "stats/stats_query.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <ostream>
#include <string>
#include <vector>

#include "db/words.h"
#include "local_time.h"
#include "memory_rows.h"
#include "test_database.h"

namespace lumaquill::stats {
namespace {

using testing::execute_sql;
using testing::local_time;
using testing::LocalZone;
using testing::MemoryRows;
using testing::seconds_of;

constexpr std::int64_t day = 86400;
constexpr const char* central_europe = "CET-1CEST,M3.5.0,M10.5.0/3";

class StatsQuery : public ::testing::Test {
 protected:
  std::int64_t add_word(const std::string& topic) {
    EXPECT_TRUE(db::add_word(connection_, "w" + std::to_string(++words_), "m", topic));
    return words_;
  }

  Stats read(int days, std::int64_t now) {
    auto stats = read_stats(connection_, days, now);
    if (!stats) {
      ADD_FAILURE() << stats.error().message;
      return {};
    }
    return *stats;
  }

  testing::TestDatabase store_;
  db::Connection connection_ = store_.start();
  std::int64_t words_ = 0;
};

// With now = 1'800'000'000, due counts due ≤ now whatever the state, so overdue (learning, now −
// 3600) and due_now count. Learned counts review state with stability of at least 21, so due_now
// (30) and learned (21) count. almost_learned (20.99) and relearning (40, wrong state) do not. The
// two never-graded words are new.
TEST_F(StatsQuery, CountsWordsByHowFarTheyHaveComeInTotalAndPerTopicByName) {
  const std::int64_t now = 1'800'000'000;
  add_word("verbs");  // never graded
  const auto overdue = add_word("verbs");
  const auto due_now = add_word("verbs");
  const auto learned = add_word("nouns");
  const auto almost_learned = add_word("nouns");
  const auto relearning = add_word("nouns");
  add_word("adjectives");
  execute_sql(connection_, "UPDATE topics SET is_active = 1 WHERE topic = 'verbs'");
  // A topic with no words is still listed, with all counts zero. Topics come sorted by name.
  execute_sql(connection_, "INSERT INTO topics (topic, is_active) VALUES ('empty', 0)");
  MemoryRows rows(connection_);
  rows.memory(overdue, "learning", 0.5, now - 3600);
  rows.memory(due_now, "review", 30.0, now);
  rows.memory(learned, "review", 21.0, now + 1);
  rows.memory(almost_learned, "review", 20.99, now + 1);
  rows.memory(relearning, "relearning", 40.0, now + 1);

  const Stats stats = read(1, now);
  EXPECT_EQ(stats.totals, (WordCounts{.words = 7, .new_words = 2, .due = 2, .learned = 2}));
  const std::vector<TopicCounts> expected = {
      {0, "adjectives", false, {.words = 1, .new_words = 1, .due = 0, .learned = 0}},
      {0, "empty", false, {}},
      {0, "nouns", false, {.words = 3, .new_words = 0, .due = 0, .learned = 1}},
      {0, "verbs", true, {.words = 3, .new_words = 1, .due = 2, .learned = 1}},
  };
  ASSERT_EQ(stats.topics.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    auto topic = stats.topics[i];
    EXPECT_GT(topic.id, 0);
    // Ids depend on insert order, so each id is checked to be positive, then zeroed before
    // comparison.
    topic.id = 0;
    EXPECT_EQ(topic, expected[i]) << expected[i].name;
  }
}

struct DayCase {
  const char* zone;
  std::vector<DayReviews> days;
};

// Names each case by its zone string in gtest's output.
void PrintTo(const DayCase& day_case, std::ostream* out) { *out << day_case.zone; }

class StatsDays : public StatsQuery, public ::testing::WithParamInterface<DayCase> {};

// Grades on either side of UTC midnight fall on different local dates in different zones; the
// day the clocks go forward is 23 hours long and still one entry.
TEST_P(StatsDays, GradesFallOnTheirLocalDateOldestFirstWithEmptyDaysIncluded) {
  const LocalZone zone(GetParam().zone);
  const auto word = add_word("verbs");
  MemoryRows rows(connection_);
  const std::int64_t utc_midnight = 1'774'742'400;  // 2026-03-29T00:00:00Z
  rows.review(word, utc_midnight - 1, "good");
  rows.review(word, utc_midnight, "again");
  rows.review(word, utc_midnight + 2 * 3600, "again");
  rows.review(word, utc_midnight + 12 * 3600, "hard");

  // Now is 20:00Z on the 29th, and four days cover the 26th to the 29th in each zone.
  const Stats stats = read(4, utc_midnight + 20 * 3600);
  EXPECT_EQ(stats.days, GetParam().days);
  // reviews_today is always the count in the last entry of days.
  EXPECT_EQ(stats.reviews_today, GetParam().days.back().reviews);
}

// In UTC the good grade one second before midnight is on the 28th (1, 0). The again grades at
// 00:00Z and 02:00Z and the hard grade at 12:00Z are on the 29th (3, 2).
INSTANTIATE_TEST_SUITE_P(
    Zones, StatsDays,
    ::testing::Values(
        DayCase{"UTC0",
                {{"2026-03-26", 0, 0},
                 {"2026-03-27", 0, 0},
                 {"2026-03-28", 1, 0},
                 {"2026-03-29", 3, 2}}},
        // 23:59:59Z is 00:59:59 local (winter time), 02:00Z is 04:00 summer time.
        DayCase{central_europe,
                {{"2026-03-26", 0, 0},
                 {"2026-03-27", 0, 0},
                 {"2026-03-28", 0, 0},
                 {"2026-03-29", 4, 2}}},
        // Ten hours behind: everything up to 10:00Z is still the day before; now is 10:00 on 29th.
        DayCase{"HST10",
                {{"2026-03-26", 0, 0},
                 {"2026-03-27", 0, 0},
                 {"2026-03-28", 3, 2},
                 {"2026-03-29", 1, 0}}}));

// The 29th runs from local midnight to the next, only 23 hours. The review at 03:30 after the
// clocks jump still belongs to it.
TEST_F(StatsQuery, TheDaysEndAtLocalMidnightAcrossAClockChange) {
  const LocalZone zone(central_europe);
  const auto word = add_word("verbs");
  MemoryRows rows(connection_);
  const auto last_second_of_28th = seconds_of(local_time(2026, 3, 28, 23, 59, 59));
  const auto midnight_of_29th = seconds_of(local_time(2026, 3, 29, 0, 0, 0));
  const auto after_the_change = seconds_of(local_time(2026, 3, 29, 3, 30, 0));
  const auto midnight_of_30th = seconds_of(local_time(2026, 3, 30, 0, 0, 0));
  ASSERT_EQ(midnight_of_30th - midnight_of_29th, 23 * 3600);
  rows.review(word, last_second_of_28th, "again");
  rows.review(word, midnight_of_29th, "good");
  rows.review(word, after_the_change, "again");
  rows.review(word, midnight_of_30th, "good");

  // Now is the last second of the 29th. The 28th has one again (1, 1), and the 29th has good and
  // again (2, 1). The review at midnight of the 30th falls outside both days.
  const Stats stats = read(2, midnight_of_30th - 1);
  EXPECT_EQ(stats.days, (std::vector<DayReviews>{{"2026-03-28", 1, 1}, {"2026-03-29", 2, 1}}));
  EXPECT_EQ(stats.reviews_today, 2);
}

// Now is 15:00 on 20 October. Today's entry takes the two overdue dues, the one an hour ahead and
// the one a second before midnight, so 4. Midnight of the 21st is one for the 21st, 02:00 on the
// 25th one for the 25th, and the second before 3 November one for 2 November. Midnight of 3
// November is past the fourteenth day and is not counted.
TEST_F(StatsQuery, ForecastCountsFourteenLocalDaysWithTheOverdueOnToday) {
  const LocalZone zone(central_europe);
  const auto now = seconds_of(local_time(2026, 10, 20, 15, 0, 0));
  const auto midnight = [](int month, int day_of_month) {
    return seconds_of(local_time(2026, month, day_of_month, 0, 0, 0));
  };
  MemoryRows rows(connection_);
  std::int64_t word = 0;
  for (const std::int64_t due :
       {now - 30 * day, now - 1, now + 3600, midnight(10, 21) - 1, midnight(10, 21),
        midnight(10, 25) + 7200, midnight(11, 3) - 1, midnight(11, 3)}) {
    // Words are numbered 1 to 8 with no words table rows, since the forecast reads only
    // word_memory.
    rows.memory(++word, "review", 10.0, due);
  }

  const Stats stats = read(1, now);
  ASSERT_EQ(stats.forecast.size(), 14u);
  std::vector<std::int64_t> due;
  for (const auto& entry : stats.forecast) due.push_back(entry.due);
  EXPECT_EQ(due, (std::vector<std::int64_t>{4, 1, 0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 0, 1}));
  // The clocks go back on the 25th: still one entry per date, none skipped or repeated.
  EXPECT_EQ(stats.forecast.front().date, "2026-10-20");
  EXPECT_EQ(stats.forecast[5].date, "2026-10-25");
  EXPECT_EQ(stats.forecast[6].date, "2026-10-26");
  EXPECT_EQ(stats.forecast.back().date, "2026-11-02");
}

// The window takes reviewed_at after now − 30 days, up to and including now, and only grades whose
// state_before is review. That leaves good, hard, easy and the again at now: 3 of 4 not forgotten,
// so 0.75.
TEST_F(StatsQuery, RetentionIsTheShareOfReviewStateGradesNotForgottenInThirtyDays) {
  const std::int64_t now = 1'800'000'000;
  const auto word = add_word("verbs");
  MemoryRows rows(connection_);
  rows.review(word, now - 30 * day, "again");  // just outside the window
  rows.review(word, now - 30 * day + 1, "good");
  rows.review(word, now - day, "hard");
  rows.review(word, now - 60, "easy");
  // A grade exactly at now is inside the window.
  rows.review(word, now, "again");
  // Not counted, because state_before is not review.
  rows.review(word, now - 10, "again", "learning");
  rows.review(word, now - 20, "again", "relearning");
  rows.review(word, now - 30, "again", "new");

  const Stats stats = read(1, now);
  ASSERT_TRUE(stats.retention.has_value());
  EXPECT_DOUBLE_EQ(*stats.retention, 0.75);
}

}  // namespace
}  // namespace lumaquill::stats
