#include <gtest/gtest.h>

#include <string>

#include "fsrs/domain.h"
#include "fsrs/review.h"
#include "oracle_cases.h"

namespace lumaquill::fsrs {
namespace {

using testing::expect_same_memory;
using testing::oracle_sequences;
using testing::OracleCases;

// Every grade of several hundred random sequences, replayed through the pure model from a new
// word, gives the reference's memory, one the model accepts to grade from again. A sequence stops
// at its first difference so one fault is reported once.
TEST(ModelParity, RandomGradeSequencesMatchTheReferenceModel) {
  const auto sequences = oracle_sequences(OracleCases::model);
  ASSERT_FALSE(sequences.empty());
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    MemoryState memory;
    for (std::size_t r = 0; r < sequences[s].reviews.size(); ++r) {
      const auto& step = sequences[s].reviews[r];
      const std::string context = "sequence " + std::to_string(s) + ", grade " + std::to_string(r) +
                                  " (" + std::string(grade_name(step.grade)) + " at " +
                                  std::to_string(step.at) + ")";
      auto next = review(memory, step.grade, step.at);
      ASSERT_TRUE(next) << context << ": " << next.error().message;
      expect_same_memory(*next, step.expected, context);
      EXPECT_TRUE(is_within_domain(*next)) << context;
      if (::testing::Test::HasFailure()) return;
      memory = *next;
    }
  }
}

}  // namespace
}  // namespace lumaquill::fsrs
