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

// The reference model's answers to random grade sequences (gaps from seconds to years), written by
// CTest's set-up steps before the tests run: `model`, 500 sequences reaching far into the future;
// `commands`, 100 sequences whose reviews all lie before the moment they were made. Fails the
// calling test (and returns nothing) when the file is missing or unreadable.
enum class OracleCases { model, commands };
std::vector<OracleSequence> oracle_sequences(OracleCases cases);

// Checks a memory against the reference's: state, reps, lapses and learning step equal,
// stability and difficulty within 1e-6 relative, due and last review within a second.
void expect_same_memory(const fsrs::MemoryState& actual, const fsrs::MemoryState& expected,
                        const std::string& context);

}  // namespace lumaquill::testing
