#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace lumaquill::stats {

// How far a set of words has come: all of them, those never graded, those whose review time has
// passed, and those learned (in review with a stability of at least learned_stability_days).
struct WordCounts {
  std::int64_t words = 0;
  std::int64_t new_words = 0;
  std::int64_t due = 0;
  std::int64_t learned = 0;

  bool operator==(const WordCounts&) const = default;
};

inline constexpr std::int64_t learned_stability_days = 21;

// The grades of one local day: all of them, and those that were "again".
struct DayReviews {
  std::string date;
  std::int64_t reviews = 0;
  std::int64_t forgot = 0;

  bool operator==(const DayReviews&) const = default;
};

// The graded words falling due on one local day (today's includes the overdue ones).
struct DayForecast {
  std::string date;
  std::int64_t due = 0;

  bool operator==(const DayForecast&) const = default;
};

struct TopicCounts {
  std::int64_t id = 0;
  std::string name;
  bool is_active = false;
  WordCounts counts;

  bool operator==(const TopicCounts&) const = default;
};

struct Stats {
  WordCounts totals;
  std::int64_t reviews_today = 0;
  std::optional<double> retention;  // share of review-state grades that were not "again"
  std::vector<DayReviews> days;
  std::vector<DayForecast> forecast;
  std::vector<TopicCounts> topics;
};

// {"words","new","due","learned","reviews_today","retention","days","forecast","topics"} in this
// order; days as {"date","reviews","forgot"}, forecast as {"date","due"}, topics as
// {"id","name","is_active","words","new","due","learned"}.
nlohmann::ordered_json to_json(const Stats& stats);

}  // namespace lumaquill::stats
