/*
 * Chooses the WITH clause that defines memory and reviews for the statistics queries, depending on
 * whether the memory tables exist.
 */
#include "stats/memory_sources.h"

#include "memory/memory_store.h"

namespace lumaquill::stats {
namespace {

constexpr std::string_view graded_sources =
    "WITH memory AS (SELECT word_id, state, stability, due FROM word_memory),\n"
    "reviews AS (SELECT reviewed_at, grade, state_before FROM word_reviews)\n";
// These common table expressions keep the same column names but yield no rows (WHERE 0). The same
// queries therefore run unchanged and count zero.
constexpr std::string_view no_grades_yet =
    "WITH memory(word_id, state, stability, due) AS (SELECT NULL, NULL, NULL, NULL WHERE 0),\n"
    "reviews(reviewed_at, grade, state_before) AS (SELECT NULL, NULL, NULL WHERE 0)\n";

}  // namespace

Result<std::string_view> memory_sources(db::Connection& connection) {
  auto graded = memory::memory_tables_exist(connection);
  if (!graded) return graded.error();
  // An error from the existence check is passed on instead of assuming either case.
  return *graded ? graded_sources : no_grades_yet;
}

}  // namespace lumaquill::stats
