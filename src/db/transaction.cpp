/*
 * Ties SQLite transactions to object lifetime: begin runs BEGIN, and the destructor runs ROLLBACK
 * unless commit succeeded or the object was moved from. Transaction takes the write lock at once
 * with IMMEDIATE. ReadTransaction begins DEFERRED and has no commit, so it always ends by
 * rollback.
 */
#include "db/transaction.h"

#include <string_view>
#include <utility>

#include "db/statement.h"

namespace lumaquill::db {

namespace {

Result<void> run(Connection& connection, std::string_view sql) {
  auto statement = Statement::prepare(connection, sql);
  if (!statement) return statement.error();
  return statement->run();
}

}  // namespace

Result<Transaction> Transaction::begin(Connection& connection) {
  auto begun = run(connection, "BEGIN IMMEDIATE");
  if (!begun) return begun.error();
  // The object exists only after BEGIN succeeded, so its destructor never rolls back a transaction
  // it did not start.
  return Transaction(connection);
}

Transaction::Transaction(Transaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

Transaction::~Transaction() {
  // Nothing to report to: a failed rollback leaves SQLite to roll back on the next open.
  if (connection_ != nullptr) (void)run(*connection_, "ROLLBACK");
}

Result<void> Transaction::commit() {
  auto committed = run(*connection_, "COMMIT");
  // Only a successful COMMIT clears the pointer; after a failed one, the destructor still rolls
  // back.
  if (committed) connection_ = nullptr;
  return committed;
}

Result<ReadTransaction> ReadTransaction::begin(Connection& connection) {
  auto begun = run(connection, "BEGIN DEFERRED");
  if (!begun) return begun.error();
  return ReadTransaction(connection);
}

ReadTransaction::ReadTransaction(ReadTransaction&& other) noexcept
    : connection_(std::exchange(other.connection_, nullptr)) {}

ReadTransaction::~ReadTransaction() {
  if (connection_ != nullptr) (void)run(*connection_, "ROLLBACK");
}

}  // namespace lumaquill::db
