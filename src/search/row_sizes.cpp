/*
 * Keeps the token count of every full-text row for one connection. An aggregate function is run
 * once over word_search_docsize, and its step appends each row's id and decoded size to two
 * parallel vectors, which come out in rising rowid order. refresh compares the file's data version
 * and the connection's change count with those of the last read, and reads again when they differ
 * or when that read ran inside a transaction.
 */
#include "search/row_sizes.h"

#include <sqlite3.h>

#include <algorithm>
#include <string>

namespace lumaquill::search {

namespace {

// The sum of the varints of a docsize blob: the row's tokens over all columns.
int tokens_of(const unsigned char* bytes, int length) {
  int total = 0;
  for (int i = 0; i < length;) {
    std::uint64_t value = 0;
    for (int read = 0; i < length && read < 9; ++read) {
      const unsigned char byte = bytes[i++];
      // The ninth byte of a varint gives all eight bits, while earlier bytes give seven each and a
      // set high bit means another byte follows; bytes 0x81 0x05 give 1 × 128 + 5 = 133.
      if (read == 8) {
        value = (value << 8) | byte;
        break;
      }
      value = (value << 7) | (byte & 0x7F);
      if ((byte & 0x80) == 0) break;
    }
    total += static_cast<int>(value);
  }
  return total;
}

}  // namespace

std::optional<RowSizes::Stamp> RowSizes::stamp_of(sqlite3* connection) {
  unsigned int version = 0;
  if (sqlite3_file_control(connection, "main", SQLITE_FCNTL_DATA_VERSION, &version) != SQLITE_OK) {
    return std::nullopt;
  }
  return Stamp{version, sqlite3_total_changes64(connection)};
}

void RowSizes::read_row(sqlite3_context* context, int, sqlite3_value** values) {
  auto& sizes = *static_cast<RowSizes*>(sqlite3_user_data(context));
  sizes.rowids_.push_back(sqlite3_value_int64(values[0]));
  sizes.sizes_.push_back(tokens_of(static_cast<const unsigned char*>(sqlite3_value_blob(values[1])),
                                   sqlite3_value_bytes(values[1])));
}

// The rows are handed over by an aggregate rather than stepped through one by one, which took
// about twice as long for 100,000 rows.
Result<void> RowSizes::read(sqlite3* connection) {
  constexpr const char* reader = "lumaquill_read_row_sizes";
  if (!reader_registered_) {
    if (sqlite3_create_function_v2(
            connection, reader, 2, SQLITE_UTF8 | SQLITE_DIRECTONLY, this, nullptr, read_row,
            [](sqlite3_context*) {}, nullptr) != SQLITE_OK) {
      return Error{sqlite3_errmsg(connection)};
    }
    reader_registered_ = true;
  }
  // A rowid table is scanned in rising order of rowid.
  const std::string sql = std::string("SELECT ") + reader + "(id, sz) FROM word_search_docsize";
  if (sqlite3_exec(connection, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
    return Error{sqlite3_errmsg(connection)};
  }
  return {};
}

Result<void> RowSizes::refresh(sqlite3* connection) {
  const auto stamp = stamp_of(connection);
  if (reusable_ && stamp && *stamp == stamp_) return {};

  // Everything is emptied with reusable_ false before reading, so a failed read is retried at the
  // next refresh rather than answering from half-filled vectors.
  rowids_.clear();
  sizes_.clear();
  next_ = 0;
  reusable_ = false;
  if (auto read_again = read(connection); !read_again) return read_again;
  reusable_ = stamp && sqlite3_get_autocommit(connection) != 0;
  if (stamp) stamp_ = *stamp;
  return {};
}

std::optional<int> RowSizes::size_of(std::int64_t rowid) {
  // With rowids 3, 7, 9 and 7 asked last (next_ is 2), asking 9 searches from place 2. Asking 5
  // starts from the front, finds 7, answers nothing and leaves next_ unchanged.
  const auto from = next_ < rowids_.size() && rowids_[next_] <= rowid
                        ? rowids_.begin() + static_cast<std::ptrdiff_t>(next_)
                        : rowids_.begin();
  const auto found = std::lower_bound(from, rowids_.end(), rowid);
  if (found == rowids_.end() || *found != rowid) return std::nullopt;
  const auto place = static_cast<std::size_t>(found - rowids_.begin());
  next_ = place + 1;
  return sizes_[place];
}

}  // namespace lumaquill::search
