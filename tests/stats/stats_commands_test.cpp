/*
 * Exercises get_stats through the dispatcher over a real store. It checks how bad days arguments
 * are refused, what a list with nothing graded reads as, the order of the answer's members, and
 * which local day grades stored by grade_word land on. The parameterised suite feeds each
 * Refusal's arguments to get_stats, then checks that the error names `days` and contains the found
 * text. The last test grades through commands, then calls read_stats under the database lock, so
 * it reads the rows the memory commands wrote.
 */
#include "stats/stats_commands.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "clock/utc_time.h"
#include "command_fixture.h"
#include "db/words.h"
#include "local_time.h"
#include "memory_rows.h"
#include "stats/stats_query.h"

namespace lumaquill::stats {
namespace {

using Json = nlohmann::json;

class GetStats : public testing::CommandFixture {};

// args is the JSON sent, and found is a fragment the error message must contain.
struct Refusal {
  const char* args;
  const char* found;
};

// gtest prints a parameter through this function, so a failing case shows the arguments that were
// sent.
void PrintTo(const Refusal& refusal, std::ostream* out) { *out << refusal.args; }

class GetStatsRefusals : public GetStats, public ::testing::WithParamInterface<Refusal> {};

TEST_P(GetStatsRefusals, NameTheKey) {
  auto answer = call("get_stats", GetParam().args);
  // `*answer` is streamed only when the assertion fails, which happens only when there is an
  // answer to print.
  ASSERT_FALSE(answer) << *answer;
  EXPECT_NE(answer.error().message.find("`days`"), std::string::npos) << answer.error().message;
  EXPECT_NE(answer.error().message.find(GetParam().found), std::string::npos)
      << answer.error().message;
}

// 0 and 367 are refused while 1 and 366 are accepted, so days must be an integer from 1 to 366. A
// fraction, a string, null or a missing key are all refused.
INSTANTIATE_TEST_SUITE_P(
    Days, GetStatsRefusals,
    ::testing::Values(Refusal{R"({"days":0})", "found 0"}, Refusal{R"({"days":367})", "found 367"},
                      Refusal{R"({"days":-1})", "found -1"}, Refusal{R"({})", "missing"},
                      Refusal{R"({"days":"7"})", "found string"}, Refusal{R"({"days":1.5})", "1.5"},
                      Refusal{R"({"days":null})", "null"}));

// Before the first grade the memory tables are empty, and reading the statistics adds no table.
TEST_F(GetStats, AFreshListReadsAsNothingGradedAndStaysAsItWas) {
  {
    // The lock is released at the end of the block, before any command is dispatched.
    auto guard = db_->lock();
    ASSERT_TRUE(db::add_word(**guard, "hola", "hello", "spanish"));
  }
  // Taken after add_word, so any table that reading the statistics created would make the two
  // lists differ.
  const auto tables_before = rows("SELECT name FROM sqlite_master ORDER BY name");

  // Both ends of the accepted range are tried. days has exactly `days` entries, and the forecast
  // always has 14.
  for (const int days : {1, 366}) {
    const Json stats = Json::parse(ok("get_stats", R"({"days":)" + std::to_string(days) + "}"));
    EXPECT_EQ(stats["words"], 1);
    EXPECT_EQ(stats["new"], 1);
    EXPECT_EQ(stats["due"], 0);
    EXPECT_EQ(stats["learned"], 0);
    EXPECT_EQ(stats["reviews_today"], 0);
    EXPECT_TRUE(stats["retention"].is_null());
    ASSERT_EQ(stats["days"].size(), static_cast<std::size_t>(days));
    EXPECT_EQ(stats["days"].back()["reviews"], 0);
    EXPECT_EQ(stats["forecast"].size(), 14u);
    EXPECT_EQ(stats["topics"], Json::parse(R"([{"id":1,"name":"spanish","is_active":false,)"
                                           R"("words":1,"new":1,"due":0,"learned":0}])"));
  }
  EXPECT_EQ(rows("SELECT name FROM sqlite_master ORDER BY name"), tables_before);
}

TEST_F(GetStats, MembersComeInTheirDocumentedOrder) {
  // ordered_json keeps members in the order of the text, whereas plain json sorts them by key.
  const auto stats = nlohmann::ordered_json::parse(ok("get_stats", R"({"days":1})"));
  std::string keys;
  for (const auto& [key, value] : stats.items()) keys += key + " ";
  EXPECT_EQ(keys, "words new due learned reviews_today retention days forecast topics ");
}

// The memory module's own tables and rows, graded at chosen times on either side of a local
// midnight.
TEST_F(GetStats, GradesStoredByTheMemoryCommandsCountOnTheirLocalDay) {
  // Central European time, with the change to summer time on the last Sunday of March, 29 March
  // 2026.
  const testing::LocalZone zone("CET-1CEST,M3.5.0,M10.5.0/3");
  const auto at = [](int day, int hour, int minute, int second) {
    return clock::format_utc_time(
        testing::seconds_of(testing::local_time(2026, 3, day, hour, minute, second)));
  };
  {
    auto guard = db_->lock();
    ASSERT_TRUE(db::add_word(**guard, "perro", "dog", "animals"));
    ASSERT_TRUE(db::add_word(**guard, "gato", "cat", "animals"));
  }
  // These grades fall one second before and exactly at local midnight, and should land on the 28th
  // and the 29th.
  ok("grade_word", R"({"id":1,"grade":"good","at":")" + at(28, 23, 59, 59) + R"("})");
  ok("grade_word", R"({"id":2,"grade":"again","at":")" + at(29, 0, 0, 0) + R"("})");
  ok("grade_word", R"({"id":1,"grade":"hard","at":")" + at(29, 12, 0, 0) + R"("})");

  // Held until the end of the test, and no command is dispatched while it is held.
  auto guard = db_->lock();
  const auto now = testing::seconds_of(testing::local_time(2026, 3, 29, 20, 0, 0));
  auto stats = read_stats(**guard, 2, now);
  ASSERT_TRUE(stats) << stats.error().message;
  // The second number counts again grades. The 28th has one good grade (1, 0), and the 29th has
  // again and hard (2, 1).
  EXPECT_EQ(stats->days, (std::vector<DayReviews>{{"2026-03-28", 1, 0}, {"2026-03-29", 2, 1}}));
  EXPECT_EQ(stats->reviews_today, 2);
  // Both words have been graded, so none is new, and at 20:00 on the 29th both are due.
  EXPECT_EQ(stats->totals, (WordCounts{.words = 2, .new_words = 0, .due = 2, .learned = 0}));
  EXPECT_EQ(stats->forecast.front(), (DayForecast{"2026-03-29", 2}));
  EXPECT_FALSE(stats->retention.has_value());
}

}  // namespace
}  // namespace lumaquill::stats
