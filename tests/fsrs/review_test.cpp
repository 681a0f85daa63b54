#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "fsrs/domain.h"
#include "fsrs/review.h"

namespace lumaquill::fsrs {
namespace {

constexpr std::int64_t reviewed_at = 1767225600;  // 2026-01-01T00:00:00Z

MemoryState graded_once() { return review(MemoryState{}, Grade::good, reviewed_at).value(); }

// A grade may share its second with the previous one, never come before it; preview refuses
// the same way.
TEST(ModelTimeOrder, AGradeBeforeThePreviousOneIsRefused) {
  const MemoryState before = graded_once();
  const auto earlier = review(before, Grade::good, reviewed_at - 1);
  ASSERT_FALSE(earlier);
  EXPECT_EQ(earlier.error().message, "reviews must be in time order");
  EXPECT_FALSE(preview(before, reviewed_at - 1));
  EXPECT_TRUE(review(before, Grade::again, reviewed_at));
}

MemoryState with(void (*change)(MemoryState&)) {
  MemoryState memory = graded_once();
  change(memory);
  return memory;
}

// The model reads the learning steps at the memory's step and divides by its stability: a memory
// it could never have given is refused, never computed from.
TEST(ModelDomain, AMemoryOutsideTheModelsDomainIsRefused) {
  const std::vector<MemoryState> outside = {
      with([](MemoryState& m) { m.learning_step = -2; }),
      with([](MemoryState& m) { m.learning_step = 2; }),
      with([](MemoryState& m) {
        m.state = State::relearning;
        m.learning_step = 1;
      }),
      with([](MemoryState& m) { m.stability = 0; }),
      with([](MemoryState& m) { m.stability = -1; }),
      with([](MemoryState& m) { m.stability = std::nan(""); }),
      with([](MemoryState& m) { m.stability = 36501; }),
      with([](MemoryState& m) { m.difficulty = 0.99; }),
      with([](MemoryState& m) { m.difficulty = std::numeric_limits<double>::infinity(); }),
      with([](MemoryState& m) { m.reps = INT_MAX; }),
      with([](MemoryState& m) { m.lapses = -1; }),
      with([](MemoryState& m) { m.due = INT64_MAX; }),
      with([](MemoryState& m) { m.last_review = INT64_MIN; }),
      with([](MemoryState& m) {
        m = MemoryState{};
        m.stability = 1;
      }),
  };
  for (std::size_t i = 0; i < outside.size(); ++i) {
    SCOPED_TRACE("case " + std::to_string(i));
    EXPECT_FALSE(is_within_domain(outside[i]));
    const auto previewed = preview(outside[i], reviewed_at + 86400);
    ASSERT_FALSE(previewed);
    EXPECT_EQ(previewed.error().message, "the memory is outside the model's domain");
    EXPECT_FALSE(review(outside[i], Grade::good, reviewed_at + 86400));
  }
  EXPECT_TRUE(is_within_domain(MemoryState{}));
  EXPECT_TRUE(is_within_domain(graded_once()));
}

}  // namespace
}  // namespace lumaquill::fsrs
