#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "fsrs/memory_state.h"

namespace lumaquill::testing {

// One grade of a sequence and the memory the reference model gives after it.
struct OracleReview {
  fsrs::Grade grade = fsrs::Grade::good;
  std::int64_t at = 0;
  fsrs::MemoryState expected;
};

struct OracleSequence {
  std::int64_t start = 0;
  std::vector<OracleReview> reviews;
};

// Runs the reference model in node on `count` random grade sequences (gaps from seconds to years,
// all reviews at `latest` or before, UTC seconds) and returns them with its answers. The sequences
// are the same on every run. Fails the calling test (and returns nothing) when node or the
// reference package cannot be run.
std::vector<OracleSequence> oracle_sequences(int count, std::int64_t latest = 4102444800);

// Checks a memory against the reference's: state, reps, lapses and learning step equal,
// stability and difficulty within 1e-6 relative, due and last review within a second.
void expect_same_memory(const fsrs::MemoryState& actual, const fsrs::MemoryState& expected,
                        const std::string& context);

}  // namespace lumaquill::testing
