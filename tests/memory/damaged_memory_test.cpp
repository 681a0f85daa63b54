#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "memory_fixture.h"

namespace lumaquill::memory {
namespace {

using Rows = std::vector<std::vector<std::string>>;

constexpr const char* first_grade = "2026-01-01T00:00:00Z";
constexpr const char* next_grade = "2026-01-03T00:00:00Z";

// A stored value the model cannot grade from, as another program, a damaged disk or an old
// backup may have left it: a column of word_memory and the SQL value put into it.
struct Damage {
  const char* column;
  const char* value;
};

const std::vector<Damage> damages = {
    {"state", "'forgotten'"},
    {"state", "'new'"},
    {"state", "3"},
    {"learning_step", "-2"},
    {"learning_step", "2"},
    {"learning_step", "4294967294"},  // -2 once cut to 32 bits
    {"learning_step", "9223372036854775807"},
    {"learning_step", "1.5"},
    {"stability", "0"},
    {"stability", "-4"},
    {"stability", "1e999"},
    {"stability", "'high'"},
    {"difficulty", "0.5"},
    {"difficulty", "10.01"},
    {"difficulty", "-1e999"},
    {"due", "'tomorrow'"},
    {"due", "9223372036854775807"},
    {"last_review", "-9223372036854775808"},
    {"last_review", "'yesterday'"},
    {"reps", "2147483647"},
    {"reps", "-1"},
    {"lapses", "4294967296"},
};

std::string describe(const Damage& damage) {
  return std::string(damage.column) + " = " + damage.value;
}

class DamagedMemory : public testing::MemoryFixture {
 protected:
  nlohmann::ordered_json ok_for(std::int64_t id, const std::string& command,
                                nlohmann::json args = nlohmann::json::object()) {
    args["id"] = id;
    return ok(command, args);
  }

  // The record as a word never graded would have it: `word_id` set to `id`.
  static nlohmann::ordered_json as_word(nlohmann::ordered_json record, std::int64_t id) {
    if (record.contains("word_id")) {
      record["word_id"] = id;
      return record;
    }
    for (auto& [grade, memory] : record.items()) memory["word_id"] = id;
    return record;
  }

  Rows memory_row(std::int64_t id) {
    return sql("SELECT * FROM word_memory WHERE word_id = " + std::to_string(id));
  }
};

// A damaged memory is that word's memory lost: it reads as new, previews and grades as a new
// word does (the row is replaced), and an undo of that grade leaves the word new without
// putting the damaged value back. A word never graded shows what a new word gives.
TEST_F(DamagedMemory, AStoredMemoryOutsideTheModelsDomainIsGradedAsNew) {
  const auto fresh = add_word("gehen");
  const auto fresh_memory = ok_for(fresh, "get_word_memory");
  const auto fresh_preview = ok_for(fresh, "preview_grades", {{"at", next_grade}});
  const auto fresh_grade = ok_for(fresh, "grade_word", {{"grade", "good"}, {"at", next_grade}});
  const auto fresh_row = memory_row(fresh);

  for (const auto& damage : damages) {
    SCOPED_TRACE(describe(damage));
    const auto id = add_word("laufen " + describe(damage));
    ok_for(id, "grade_word", {{"grade", "good"}, {"at", first_grade}});
    run_sql("UPDATE word_memory SET " + describe(damage) +
            " WHERE word_id = " + std::to_string(id));

    EXPECT_EQ(ok_for(id, "get_word_memory"), as_word(fresh_memory, id));
    EXPECT_EQ(ok_for(id, "preview_grades", {{"at", next_grade}}), as_word(fresh_preview, id));
    EXPECT_EQ(ok_for(id, "grade_word", {{"grade", "good"}, {"at", next_grade}}),
              as_word(fresh_grade, id));
    auto replaced = memory_row(id);
    ASSERT_EQ(replaced.size(), 1u);
    replaced[0][0] = std::to_string(fresh);
    EXPECT_EQ(replaced, fresh_row);

    EXPECT_EQ(ok_for(id, "undo_grade"), as_word(fresh_memory, id));
    EXPECT_TRUE(memory_row(id).empty());
    if (HasFailure()) return;
  }
}

// The log row of a grade holds the memory from before it; when that is damaged, the undo leaves
// the word new instead of restoring it.
TEST_F(DamagedMemory, AnUndoNeverRestoresADamagedMemory) {
  for (const auto& damage : damages) {
    SCOPED_TRACE(describe(damage));
    const auto id = add_word("laufen " + describe(damage));
    ok_for(id, "grade_word", {{"grade", "good"}, {"at", first_grade}});
    ok_for(id, "grade_word", {{"grade", "good"}, {"at", next_grade}});
    const std::string column = damage.column;
    const std::string log_column = column == "state" ? "state_before" : "prior_" + column;
    run_sql("UPDATE word_reviews SET " + log_column + " = " + damage.value +
            " WHERE id = (SELECT max(id) FROM word_reviews)");

    const auto undone = ok_for(id, "undo_grade");
    EXPECT_EQ(undone["state"], "new");
    EXPECT_EQ(undone["reps"], 0);
    EXPECT_TRUE(memory_row(id).empty());
    EXPECT_EQ(ok_for(id, "undo_grade")["state"], "new");  // the first grade, still in the log
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace lumaquill::memory
