/*
 * Loads the reference model's review sequences from a JSON file and compares memories within
 * tolerances. Each review record carries a grade, a timestamp and the expected memory, which is
 * converted field by field. The file path comes from a build-time macro chosen by the OracleCases
 * value.
 */
#include "oracle_cases.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace lumaquill::testing {
namespace {

fsrs::MemoryState memory_from(const nlohmann::json& record) {
  fsrs::MemoryState memory;
  // value() takes for granted that the file only holds state names that parse_state accepts.
  memory.state = fsrs::parse_state(record.at("state").get<std::string>()).value();
  memory.stability = record.at("stability").get<double>();
  memory.difficulty = record.at("difficulty").get<double>();
  memory.due = record.at("due").get<std::int64_t>();
  memory.last_review = record.at("last_review").get<std::int64_t>();
  memory.reps = record.at("reps").get<int>();
  memory.lapses = record.at("lapses").get<int>();
  memory.learning_step = record.at("learning_step").get<int>();
  return memory;
}

// The tolerance is relative to the expected value: an expected 10 with tolerance 1e-6 allows a
// difference of 1e-5. The 1e-300 floor keeps the scale positive, so an expected 0 demands a
// near-exact match.
bool within_relative(double actual, double expected, double tolerance) {
  return std::fabs(actual - expected) <= tolerance * std::max(std::fabs(expected), 1e-300);
}

}  // namespace

std::vector<OracleSequence> oracle_sequences(OracleCases which) {
  const char* path =
      which == OracleCases::model ? LUMAQUILL_FSRS_MODEL_CASES : LUMAQUILL_FSRS_COMMAND_CASES;
  std::ifstream file(path);
  // Parsing without exceptions gives a discarded value for malformed JSON or a missing file. The
  // next check turns that into a test failure and an empty list.
  const auto cases = nlohmann::json::parse(file, nullptr, false);
  if (cases.is_discarded() || !cases.contains("sequences")) {
    ADD_FAILURE() << "no reference answers in " << path
                  << " (ctest writes them; is npm ci done in tests/fsrs/oracle?)";
    return {};
  }
  std::vector<OracleSequence> sequences;
  for (const auto& sequence : cases.at("sequences")) {
    // Each sequence starts from its start time, and its reviews are appended in file order.
    OracleSequence replay{sequence.at("start").get<std::int64_t>(), {}};
    for (const auto& review : sequence.at("reviews")) {
      replay.reviews.push_back({fsrs::parse_grade(review.at("grade").get<std::string>()).value(),
                                review.at("at").get<std::int64_t>(),
                                memory_from(review.at("expected"))});
    }
    sequences.push_back(std::move(replay));
  }
  return sequences;
}

void expect_same_memory(const fsrs::MemoryState& actual, const fsrs::MemoryState& expected,
                        const std::string& context) {
  SCOPED_TRACE(context);
  EXPECT_EQ(fsrs::state_name(actual.state), fsrs::state_name(expected.state));
  EXPECT_EQ(actual.reps, expected.reps);
  EXPECT_EQ(actual.lapses, expected.lapses);
  EXPECT_EQ(actual.learning_step, expected.learning_step);
  EXPECT_TRUE(within_relative(actual.stability, expected.stability, 1e-6))
      << "stability " << actual.stability << " vs " << expected.stability;
  EXPECT_TRUE(within_relative(actual.difficulty, expected.difficulty, 1e-6))
      << "difficulty " << actual.difficulty << " vs " << expected.difficulty;
  // Due and last-review times are compared to within one second.
  EXPECT_LE(std::llabs(actual.due - expected.due), 1) << "due";
  // An ASSERT in this helper returns only from the helper; the caller goes on unless it checks for
  // failures itself.
  ASSERT_TRUE(actual.last_review.has_value());
  EXPECT_LE(std::llabs(*actual.last_review - *expected.last_review), 1) << "last review";
}

}  // namespace lumaquill::testing
