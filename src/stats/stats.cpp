/*
 * Builds the JSON record of the statistics; ordered_json keeps the keys in insertion order. One
 * helper writes the word counts of both the totals and each topic, so both use the same four keys.
 */
#include "stats/stats.h"

namespace lumaquill::stats {
namespace {

using Json = nlohmann::ordered_json;

void put_counts(Json& record, const WordCounts& counts) {
  record["words"] = counts.words;
  record["new"] = counts.new_words;
  record["due"] = counts.due;
  record["learned"] = counts.learned;
}

}  // namespace

Json to_json(const Stats& stats) {
  Json record = Json::object();
  put_counts(record, stats.totals);
  record["reviews_today"] = stats.reviews_today;
  // A missing retention becomes JSON null rather than a number.
  record["retention"] = stats.retention ? Json(*stats.retention) : Json(nullptr);

  Json days = Json::array();
  for (const auto& day : stats.days) {
    days.push_back({{"date", day.date}, {"reviews", day.reviews}, {"forgot", day.forgot}});
  }
  record["days"] = std::move(days);

  Json forecast = Json::array();
  for (const auto& day : stats.forecast) forecast.push_back({{"date", day.date}, {"due", day.due}});
  record["forecast"] = std::move(forecast);

  Json topics = Json::array();
  for (const auto& topic : stats.topics) {
    Json entry = {{"id", topic.id}, {"name", topic.name}, {"is_active", topic.is_active}};
    put_counts(entry, topic.counts);
    topics.push_back(std::move(entry));
  }
  record["topics"] = std::move(topics);
  return record;
}

}  // namespace lumaquill::stats
