#pragma once

#include "db/db_state.h"
#include "result.h"

namespace lumaquill::db {

// One write transaction, begun IMMEDIATE so it holds the write lock from the start. Rolled back
// when dropped without a successful commit(), so an early return or a failed statement leaves
// the file as it was. The caller holds the DbState lock for the whole life of the transaction.
class Transaction {
 public:
  // Fails with SQLite's message (for example when the file is locked by another program).
  static Result<Transaction> begin(Connection& connection);

  Transaction(Transaction&& other) noexcept;
  Transaction& operator=(Transaction&&) = delete;
  Transaction(const Transaction&) = delete;
  Transaction& operator=(const Transaction&) = delete;
  ~Transaction();

  // Fails with SQLite's message; the transaction is then rolled back when dropped.
  Result<void> commit();

 private:
  explicit Transaction(Connection& connection) : connection_(&connection) {}

  Connection* connection_;  // null once committed or moved from
};

// One read transaction (BEGIN DEFERRED): the reads made while it lives see one state of the file,
// even while another process writes. It changes nothing, so it is ended by rollback when dropped.
// The caller holds the DbState lock for its whole life.
class ReadTransaction {
 public:
  // Fails with SQLite's message.
  static Result<ReadTransaction> begin(Connection& connection);

  ReadTransaction(ReadTransaction&& other) noexcept;
  ReadTransaction& operator=(ReadTransaction&&) = delete;
  ReadTransaction(const ReadTransaction&) = delete;
  ReadTransaction& operator=(const ReadTransaction&) = delete;
  ~ReadTransaction();

 private:
  explicit ReadTransaction(Connection& connection) : connection_(&connection) {}

  Connection* connection_;  // null once moved from
};

}  // namespace lumaquill::db
