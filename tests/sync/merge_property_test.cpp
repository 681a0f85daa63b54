/*
 * Checks with random scenarios that merging converges. Three computers make random changes and
 * sync against a shared in-memory map of files, each sync seeing a random subset of the files and
 * sometimes rewinding its peer counters. Two full rounds at the end must leave every computer with
 * the same visible state, optionally with backups and restores mixed in. A second test spreads one
 * reference sequence of reviews over three computers and compares the merged memory with the
 * reference result for the whole sequence.
 */
#include <gtest/gtest.h>

#include <random>

#include "db/words.h"
#include "memory/grading.h"
#include "memory/memory_store.h"
#include "oracle_cases.h"
#include "sync_computers.h"

namespace lumaquill::sync {
namespace {

using testing::Computer;
using testing::MemoryTarget;

// One random local change, as the commands make them.
void change_something(Computer& computer, std::mt19937& random, std::int64_t at) {
  static const char* const topics[] = {"verbs", "food", "travel"};
  static const char* const texts[] = {"casa", "perro", "gato", "libro", "mesa"};
  // Draws uniformly from 0 to n - 1 with the shared generator, so a seed fixes the whole run.
  const auto pick = [&](int n) { return std::uniform_int_distribution<int>(0, n - 1)(random); };
  auto connection = computer.db->lock();
  // Picks a random existing word, or 0 when there is none; the cases below that need a word skip
  // on 0.
  const auto id = [&] {
    const auto rows = testing::query_rows(**connection, "SELECT id FROM words ORDER BY id");
    if (rows.empty()) return std::int64_t{0};
    return std::int64_t{std::stoll(rows[std::size_t(pick(int(rows.size())))][0])};
  }();
  // Six outcomes: pick(6) == 5 falls to default, an undo.
  switch (pick(6)) {
    case 0:
      (void)db::add_word(**connection, texts[pick(5)], std::string(texts[pick(5)]) + " meaning",
                         topics[pick(3)]);
      break;
    case 1:
      if (id != 0) {
        (void)db::update_word(**connection, id, texts[pick(5)], "edited " + std::to_string(at));
        if (pick(2) == 0) {
          // A raw SQL topic change on top of the edit, so one word can change two fields at once.
          testing::execute_sql(**connection, "UPDATE words SET topic = '" +
                                                 std::string(topics[pick(3)]) +
                                                 "' WHERE id = " + std::to_string(id));
        }
      }
      break;
    case 2:
      // Deletes only one time in three, so words stay around for the other kinds of change.
      if (id != 0 && pick(3) == 0) (void)db::delete_word(**connection, id);
      break;
    case 3:
      (void)db::toggle_topic(**connection, topics[pick(3)]);
      break;
    case 4:
      if (id != 0) {
        (void)memory::grade_word(**connection, id, fsrs::Grade(1 + pick(4)), at);
      }
      break;
    default:
      if (id != 0) (void)memory::undo_grade(**connection, id);
      break;
  }
}

// Backs up the computer's store, or puts back one of its backups.
void back_up_or_restore(Computer& computer, std::mt19937& random) {
  auto keeper = testing::backups_of(computer);
  const auto backups = keeper->list();
  ASSERT_TRUE(backups);
  // Backs up when there is nothing to restore, otherwise on a coin flip; restores pick any listed
  // backup.
  if (backups->empty() || random() % 2 == 0) {
    ASSERT_TRUE(keeper->back_up_now());
    return;
  }
  const auto restored = keeper->restore((*backups)[random() % backups->size()].file);
  ASSERT_TRUE(restored) << restored.error().message;
}

// Random changes on three computers, files delivered late, in any order and more than once: after
// two full rounds every computer shows the same topics, words and memories. With `restores`,
// computers also back up and restore their backups, each restore a change of its own.
void converge_after_random_changes(unsigned seed, bool restores) {
  std::mt19937 random(seed);
  auto files = std::make_shared<std::map<std::string, std::string>>();
  std::vector<std::unique_ptr<Computer>> computers;
  for (const char* name : {"desk", "laptop", "office"}) {
    computers.push_back(std::make_unique<Computer>(name));
  }
  std::int64_t at = 1'767'225'600;  // reviews in time order on every computer
  for (int step = 0; step < 120; ++step) {
    Computer& computer = *computers[random() % computers.size()];
    // Each step adds 60 to 100,059 to at, so review times strictly increase across all computers.
    at += 60 + std::int64_t(random() % 100'000);
    // Three steps in four change something locally; the fourth syncs. Among local steps, one in
    // six backs up or restores when restores is set.
    if (random() % 4 != 0) {
      if (restores && random() % 6 == 0) {
        back_up_or_restore(computer, random);
      } else {
        change_something(computer, random, at);
      }
      continue;
    }
    MemoryTarget view(files);
    for (const auto& [path, bytes] : *files) {
      // Each file is hidden with chance 1/3, so files arrive late and out of order across syncs.
      if (random() % 3 == 0) view.hidden.push_back(path);
    }
    if (random() % 3 == 0) computer.run("UPDATE sync_peers SET next_number = 1");  // duplicates
    computer.sync_with(view);
  }
  // The final rounds see every file, so all changes must be delivered by now.
  for (int round = 0; round < 2; ++round) {
    for (auto& computer : computers) {
      MemoryTarget view(files);
      computer->sync_with(view);
    }
  }
  const auto expected = computers[0]->visible_state();
  for (std::size_t i = 1; i < computers.size(); ++i) {
    EXPECT_EQ(computers[i]->visible_state(), expected) << computers[i]->name;
  }
}

class MergeProperty : public ::testing::TestWithParam<unsigned> {};

TEST_P(MergeProperty, ComputersConverge) { converge_after_random_changes(GetParam(), false); }

TEST_P(MergeProperty, ComputersThatRestoreBackupsConverge) {
  converge_after_random_changes(GetParam(), true);
}

// Range excludes its end, so seeds 1 to 8 run, each in both tests.
INSTANTIATE_TEST_SUITE_P(Seeds, MergeProperty, ::testing::Range(1u, 9u));

// Reviews of one word graded on three computers, each its own share of a reference sequence:
// once merged, every computer holds the memory the reference model gives for the whole sequence.
TEST(MergedMemory, EqualsTheReferenceReplayOfAllReviews) {
  const auto sequences = testing::oracle_sequences(testing::OracleCases::model);
  ASSERT_FALSE(sequences.empty());
  std::mt19937 random(7);
  // At most the first 25 reference sequences are replayed.
  for (std::size_t s = 0; s < 25 && s < sequences.size(); ++s) {
    const auto& sequence = sequences[s];
    if (sequence.reviews.empty()) continue;
    auto files = std::make_shared<std::map<std::string, std::string>>();
    MemoryTarget target(files);
    std::vector<std::unique_ptr<Computer>> computers;
    for (const char* name : {"desk", "laptop", "office"}) {
      computers.push_back(std::make_unique<Computer>(name));
    }
    {
      auto connection = computers[0]->db->lock();
      ASSERT_TRUE(db::add_word(**connection, "word", "meaning", "verbs"));
    }
    // Every computer syncs once before grading, so each holds the word the reviews refer to.
    for (auto& computer : computers) computer->sync_with(target);
    for (const auto& review : sequence.reviews) {
      // Reviews are taken in sequence order, so times stay in order even though the computers
      // grading them vary.
      Computer& computer = *computers[random() % computers.size()];
      auto connection = computer.db->lock();
      const auto id = std::stoll(testing::query_rows(**connection, "SELECT id FROM words")[0][0]);
      ASSERT_TRUE(memory::grade_word(**connection, id, review.grade, review.at));
    }
    for (int round = 0; round < 2; ++round) {
      for (auto& computer : computers) computer->sync_with(target);
    }
    for (auto& computer : computers) {
      auto connection = computer->db->lock();
      const auto id = std::stoll(testing::query_rows(**connection, "SELECT id FROM words")[0][0]);
      const auto memory = memory::read_memory(**connection, id);
      ASSERT_TRUE(memory);
      // Compares against the expected memory after the sequence's last review.
      testing::expect_same_memory(*memory, sequence.reviews.back().expected,
                                  computer->name + ", sequence " + std::to_string(s));
    }
  }
}

}  // namespace
}  // namespace lumaquill::sync
