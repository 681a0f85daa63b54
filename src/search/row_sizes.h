#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "result.h"

struct sqlite3;
struct sqlite3_context;
struct sqlite3_value;

namespace lumaquill::search {

// The size of every row of the full-text index (its tokens over all columns, as bm25 counts them),
// kept in memory for one connection. Reading a row's size from `word_search_docsize` costs a
// B-tree search, which for a common word (a third of all rows) was the largest part of a search;
// the whole table is read once instead, and again only when the file may have changed since:
// SQLite's count of the file's versions moved (any commit, by any connection, a backup restored
// into it), this connection changed a row (inside a transaction not yet committed), or the sizes
// were read inside a transaction, which may yet roll back. About 12 bytes a row (1.2 MB for
// 100,000 words). Used only with its connection, under the DbState lock.
class RowSizes {
 public:
  // Makes the sizes answer for the file as it is now, reading them again if needed. Called inside
  // a read transaction (a query of `connection` running), where the file's version is current.
  // Fails with SQLite's message.
  Result<void> refresh(sqlite3* connection);

  // The size of the row `rowid`, or nothing for a row not in the index. Asked in rising order
  // of rowid (as FTS5 gives its rows), each answer is found from the previous one.
  std::optional<int> size_of(std::int64_t rowid);

 private:
  struct Stamp {
    unsigned int file_version = 0;  // SQLITE_FCNTL_DATA_VERSION
    std::int64_t changes = -1;      // the connection's total changes
    bool operator==(const Stamp&) const = default;
  };
  static std::optional<Stamp> stamp_of(sqlite3* connection);
  // The step of the aggregate the sizes are read with: one row's id and its `sz`.
  static void read_row(sqlite3_context* context, int count, sqlite3_value** values);
  Result<void> read(sqlite3* connection);

  Stamp stamp_;
  bool reusable_ = false;
  bool reader_registered_ = false;
  std::vector<std::int64_t> rowids_;  // rising
  std::vector<int> sizes_;            // of the row at the same place in rowids_
  std::size_t next_ = 0;              // where the row after the last one asked should be
};

}  // namespace lumaquill::search
