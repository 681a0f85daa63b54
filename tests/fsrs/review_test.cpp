#include <gtest/gtest.h>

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

}  // namespace
}  // namespace lumaquill::fsrs
