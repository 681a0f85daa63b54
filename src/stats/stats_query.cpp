/*
 * Computes the statistics record from the words, memory and review tables inside one read
 * transaction. StatsReader puts the memory_sources WITH clause in front of every query, so each
 * query can name memory and reviews. The per-day queries are prepared once and rerun for each
 * local day through counts_between, which binds the day's bounds, reads one row and resets the
 * statement. read_in_transaction runs the four queries and the topic listing, then folds their
 * results together.
 */
#include "stats/stats_query.h"

#include <array>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "db/statement.h"
#include "db/transaction.h"
#include "db/words.h"
#include "stats/local_days.h"
#include "stats/memory_sources.h"

namespace lumaquill::stats {
namespace {

// The counts one row of `statement` gives for the range from..to (its ?1 and ?2); the statement
// is reset for the next range.
template <std::size_t N>
Result<std::array<std::int64_t, N>> counts_between(db::Statement& statement, std::int64_t from,
                                                   std::int64_t to) {
  // The queries used here are aggregates without GROUP BY, which always return exactly one row.
  if (auto bound = statement.bind(1, from); !bound) return bound.error();
  if (auto bound = statement.bind(2, to); !bound) return bound.error();
  auto row = statement.step();
  if (!row) return row.error();
  std::array<std::int64_t, N> counts{};
  for (std::size_t column = 0; column < N; ++column) {
    auto count = statement.integer(static_cast<int>(column));
    if (!count) return count.error();
    counts[column] = *count;
  }
  // Resetting lets the same statement be bound and stepped again for the next range.
  if (auto reset = statement.reset(); !reset) return reset.error();
  return counts;
}

class StatsReader {
 public:
  StatsReader(db::Connection& connection, std::int64_t now) : connection_(connection), now_(now) {}

  Result<db::Statement> prepare(std::string_view query) {
    return db::Statement::prepare(connection_, std::string(memory_sources) + std::string(query));
  }

  // The counts of every word topic; the totals are their sum, words without a topic included.
  Result<std::map<std::optional<std::string>, WordCounts>> counts_by_topic() {
    // Example: a topic with 5 words, 2 of which have a memory row, gives COUNT(*) 5 and new 3. For
    // the 3 words without memory the comparisons are NULL, which SUM skips, and COALESCE turns an
    // all-NULL SUM into 0.
    auto statement = prepare(
        "SELECT w.topic, COUNT(*), COUNT(*) - COUNT(m.word_id), COALESCE(SUM(m.due <= ?1), 0),\n"
        "       COALESCE(SUM(m.state = 'review' AND m.stability >= ?2), 0)\n"
        "FROM words w LEFT JOIN memory m ON m.word_id = w.id\n"
        "GROUP BY w.topic");
    if (!statement) return statement.error();
    if (auto bound = statement->bind(1, now_); !bound) return bound.error();
    if (auto bound = statement->bind(2, learned_stability_days); !bound) return bound.error();
    std::map<std::optional<std::string>, WordCounts> counts;
    for (;;) {
      auto row = statement->step();
      if (!row) return row.error();
      if (!*row) return counts;
      auto topic = statement->optional_text(0);
      if (!topic) return topic.error();
      // Words without a topic group under a NULL topic, which is kept under the nullopt key.
      WordCounts& entry = counts[*topic];
      for (auto [column, field] :
           {std::pair{1, &WordCounts::words}, std::pair{2, &WordCounts::new_words},
            std::pair{3, &WordCounts::due}, std::pair{4, &WordCounts::learned}}) {
        auto value = statement->integer(column);
        if (!value) return value.error();
        entry.*field = *value;
      }
    }
  }

  Result<std::vector<DayReviews>> reviews_by_day(int days) {
    auto statement = prepare(
        "SELECT COUNT(*), COALESCE(SUM(grade = 'again'), 0) FROM reviews\n"
        "WHERE reviewed_at >= ?1 AND reviewed_at < ?2");
    if (!statement) return statement.error();
    std::vector<DayReviews> result;
    // Offsets run from 1 - days up to 0. For days 7 that is six days back through today, so the
    // last entry is today's.
    for (const LocalDay& day : local_days(now_, 1 - days, days)) {
      auto counts = counts_between<2>(*statement, day.start, day.end);
      if (!counts) return counts.error();
      result.push_back(DayReviews{day.date, (*counts)[0], (*counts)[1]});
    }
    return result;
  }

  Result<std::vector<DayForecast>> forecast() {
    auto statement = prepare("SELECT COUNT(*) FROM memory WHERE due >= ?1 AND due < ?2");
    if (!statement) return statement.error();
    std::vector<DayForecast> result;
    for (const LocalDay& day : local_days(now_, 0, forecast_days)) {
      // Words already overdue count on today.
      const std::int64_t from =
          result.empty() ? std::numeric_limits<std::int64_t>::min() : day.start;
      auto counts = counts_between<1>(*statement, from, day.end);
      if (!counts) return counts.error();
      result.push_back(DayForecast{day.date, (*counts)[0]});
    }
    return result;
  }

  // Example: 40 review-state grades in the window, 36 of them not "again", give 0.9. With no such
  // grades the result is nullopt, not a division by zero.
  Result<std::optional<double>> retention() {
    auto statement = prepare(
        "SELECT COUNT(*), COALESCE(SUM(grade <> 'again'), 0) FROM reviews\n"
        "WHERE state_before = 'review' AND reviewed_at > ?1 AND reviewed_at <= ?2");
    if (!statement) return statement.error();
    // The window starts just after now minus retention_window_seconds and runs up to and including
    // now.
    auto counts = counts_between<2>(*statement, now_ - retention_window_seconds, now_);
    if (!counts) return counts.error();
    const auto [grades, remembered] = *counts;
    if (grades == 0) return std::optional<double>();
    return std::optional<double>(static_cast<double>(remembered) / static_cast<double>(grades));
  }

 private:
  db::Connection& connection_;
  std::int64_t now_;
};

Result<Stats> read_in_transaction(db::Connection& connection, int days, std::int64_t now) {
  StatsReader reader(connection, now);

  auto by_topic = reader.counts_by_topic();
  if (!by_topic) return by_topic.error();
  auto topics = db::get_topics(connection);
  if (!topics) return topics.error();
  auto by_day = reader.reviews_by_day(days);
  if (!by_day) return by_day.error();
  auto forecast = reader.forecast();
  if (!forecast) return forecast.error();
  auto retention = reader.retention();
  if (!retention) return retention.error();

  Stats stats;
  // The sum includes the nullopt entry, so words without a topic count in the totals but appear
  // under no topic.
  for (const auto& [name, counts] : *by_topic) {
    stats.totals.words += counts.words;
    stats.totals.new_words += counts.new_words;
    stats.totals.due += counts.due;
    stats.totals.learned += counts.learned;
  }
  for (auto& topic : *topics) {
    // A listed topic with no words has no group in the map and gets zero counts. A name in words
    // that get_topics does not list counts only in the totals.
    const auto counts = by_topic->find(topic.topic);
    stats.topics.push_back(TopicCounts{topic.id, std::move(topic.topic), topic.is_active,
                                       counts != by_topic->end() ? counts->second : WordCounts{}});
  }
  // by_day holds one entry per requested day, and the last entry is today's.
  stats.reviews_today = by_day->back().reviews;
  stats.retention = *retention;
  stats.days = std::move(*by_day);
  stats.forecast = std::move(*forecast);
  return stats;
}

}  // namespace

Result<Stats> read_stats(db::Connection& connection, int days, std::int64_t now) {
  // Every query runs inside this one read transaction, so the counts, days, forecast and retention
  // come from the same database state.
  auto transaction = db::ReadTransaction::begin(connection);
  if (!transaction) return transaction.error();
  return read_in_transaction(connection, days, now);
}

}  // namespace lumaquill::stats
