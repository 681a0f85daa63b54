/*
 * Shared helpers for the backup tests. FakeClock is a settable clock that other threads can read,
 * and some_morning fixes the time every test starts from, so backup names come out as exact
 * strings. add_words and word_count put words in and count them with plain SQL on a connection.
 * file_bytes reads a file's raw bytes so a test can compare them before and after.
 * damage_words_page overwrites one page of a closed database file, so restore can be tested
 * against a damaged backup.
 */
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <string>

#include <gtest/gtest.h>

#include "clock/clock.h"
#include "test_database.h"

namespace lumaquill::testing {

// A wall clock the test sets and moves.
class FakeClock : public clock::Clock {
 public:
  // The mutex guards now_, because a backup thread may read the time while the test advances it.
  explicit FakeClock(clock::TimePoint start) : now_(start) {}
  clock::TimePoint now() const override {
    std::lock_guard lock(mutex_);
    return now_;
  }
  void advance(std::chrono::seconds by) {
    std::lock_guard lock(mutex_);
    now_ += by;
  }

 private:
  mutable std::mutex mutex_;
  clock::TimePoint now_;
};

// 2026-12-13T06:04:34Z
inline const clock::TimePoint some_morning{
    std::chrono::sys_days(std::chrono::year(2026) / 12 / 13) + std::chrono::hours(6) +
    std::chrono::minutes(4) + std::chrono::seconds(34)};

// `count` words in topic "bulk", numbered from `first`, in one transaction.
inline void add_words(db::Connection& connection, int count, int first = 0) {
  // BEGIN opens a transaction that the COMMIT at the end of the next statement closes, so the
  // topic and all the words arrive together. INSERT OR IGNORE lets later calls skip adding the
  // topic once it exists.
  execute_sql(connection, "BEGIN; INSERT OR IGNORE INTO topics (topic) VALUES ('bulk');");
  // The recursive query counts from first to first + count - 1. For example, count 3 and first 100
  // give word100, word101 and word102. The seed row is always produced, so a count of 0 would
  // still add one word; the callers shown pass 1 or more.
  execute_sql(connection,
              "WITH RECURSIVE n(i) AS (SELECT " + std::to_string(first) +
                  " UNION ALL SELECT i + 1 FROM n WHERE i < " + std::to_string(first + count - 1) +
                  ") INSERT INTO words (word, meaning, topic) SELECT 'word' || i, "
                  "'the meaning of word ' || i || ', long enough to fill pages', 'bulk' FROM n;"
                  "COMMIT;");
}

inline std::int64_t word_count(db::Connection& connection) {
  // count(*) comes back as text and is converted. at(0).at(0) throws if the query returns no row.
  return std::stoll(query_rows(connection, "SELECT count(*) FROM words").at(0).at(0));
}

inline std::string file_bytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // Binary mode with stream-buffer iterators copies every byte as stored, with no newline
  // translation.
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Overwrites one leaf page of the words table with garbage, the way a failing disk damages a
// file. The file must not be open.
inline void damage_words_page(const std::filesystem::path& file) {
  // The connection lives in its own block and is closed before the file is opened for writing, as
  // the rule above requires.
  std::int64_t page = 0, page_size = 0;
  {
    auto connection = db::open(file);
    ASSERT_TRUE(connection.ok());
    // The dbstat table lists the pages of each table. OFFSET 3 picks the fourth leaf page of
    // words, so the table needs at least four leaf pages; the caller shown fills it with 2000
    // words.
    page = std::stoll(query_rows(*connection,
                                 "SELECT pageno FROM dbstat WHERE name = 'words' AND "
                                 "pagetype = 'leaf' ORDER BY pageno LIMIT 1 OFFSET 3")
                          .at(0)
                          .at(0));
    page_size = std::stoll(query_rows(*connection, "PRAGMA page_size").at(0).at(0));
  }
  std::fstream out(file, std::ios::binary | std::ios::in | std::ios::out);
  // Pages are numbered from 1, so page 5 with 4096-byte pages starts at byte 16384.
  out.seekp((page - 1) * page_size);
  const std::string garbage(std::size_t(page_size), '\xa5');
  out.write(garbage.data(), std::streamsize(garbage.size()));
  // ASSERT_TRUE inside a void helper only returns from the helper. The calling test still sees the
  // failure recorded.
  ASSERT_TRUE(out.good());
}

}  // namespace lumaquill::testing
