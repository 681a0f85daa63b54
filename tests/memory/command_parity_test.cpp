/*
 * Checks that grading through the grade_word command follows the reference model. Each reference
 * sequence gets its own new word, and the word is graded step by step at the times the sequence
 * gives. After every step, the command's answer is turned back into a MemoryState and compared
 * with the memory read from the store. The answer is then compared with the reference's expected
 * memory.
 */
#include <gtest/gtest.h>

#include <string>

#include "clock/utc_time.h"
#include "db/words.h"
#include "memory/memory_store.h"
#include "memory_fixture.h"
#include "oracle_cases.h"

namespace lumaquill::memory {
namespace {

using testing::expect_same_memory;
using testing::oracle_sequences;
using testing::OracleCases;

// Every member is read with at(), so an answer that lacks one throws instead of passing with a
// default. The answer has no learning step member, so learning_step keeps its default here.
fsrs::MemoryState from_record(const nlohmann::ordered_json& record) {
  fsrs::MemoryState memory;
  memory.state = fsrs::parse_state(record.at("state").get<std::string>()).value();
  memory.due = clock::parse_utc_time(record.at("due").get<std::string>()).value();
  memory.stability = record.at("stability").get<double>();
  memory.difficulty = record.at("difficulty").get<double>();
  memory.reps = record.at("reps").get<int>();
  memory.lapses = record.at("lapses").get<int>();
  memory.last_review = clock::parse_utc_time(record.at("last_review").get<std::string>()).value();
  return memory;
}

class CommandParity : public testing::MemoryFixture {};

// Random grade sequences sent as grade_word calls with their times give the reference's memory
// in the answer and in the store (the stored learning step included).
TEST_F(CommandParity, GradesThroughTheCommandsMatchTheReferenceModel) {
  const auto sequences = oracle_sequences(OracleCases::commands);
  ASSERT_FALSE(sequences.empty());
  for (std::size_t s = 0; s < sequences.size(); ++s) {
    const auto id = add_word("word " + std::to_string(s));
    for (std::size_t r = 0; r < sequences[s].reviews.size(); ++r) {
      const auto& step = sequences[s].reviews[r];
      const std::string context = "sequence " + std::to_string(s) + ", grade " + std::to_string(r) +
                                  " (" + std::string(fsrs::grade_name(step.grade)) + " at " +
                                  clock::format_utc_time(step.at) + ")";
      auto answer = ok("grade_word", {{"id", id},
                                      {"grade", fsrs::grade_name(step.grade)},
                                      {"at", clock::format_utc_time(step.at)}});
      ASSERT_TRUE(answer.is_object()) << context;
      auto answered = from_record(answer);
      // The connection guard lives only inside the lambda, so the database lock is released before
      // the comparisons run.
      const auto stored = [&] {
        auto connection = db_->lock();
        return read_memory(**connection, id).value();
      }();
      // The answer cannot carry the learning step, so it is taken from the store. The EXPECT_EQ
      // then compares every other member, and expect_same_memory checks the stored learning step
      // against the reference.
      answered.learning_step = stored.learning_step;
      EXPECT_EQ(stored, answered) << context;
      expect_same_memory(answered, step.expected, context);
      // Later grades build on this one, so after the first difference the rest of the run would
      // only repeat it.
      if (HasFailure()) return;
    }
  }
}

}  // namespace
}  // namespace lumaquill::memory
