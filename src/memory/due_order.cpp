/*
 * Reads the due order and its counts from SQLite. Both queries join words to their topic and
 * left-join word_memory, so a word without a memory row counts as never graded. Both use a flag
 * placeholder to widen the topic filter. The functions only bind values in placeholder order and
 * read the results.
 */
#include "memory/due_order.h"

#include "db/statement.h"
#include "db/word_rows.h"

namespace lumaquill::memory {
namespace {

// ?1 now, ?2 whether not-yet-due words are kept (1) or left out (0), ?3 the limit (-1: none), ?4
// whether words of topics switched off are in (1) or not (0).
constexpr std::string_view due_order =
    "WITH eligible AS (\n"
    "    SELECT w.id, w.word, w.meaning, w.topic, w.times_shown, w.last_shown, w.created_at\n"
    "    FROM words w\n"
    "    JOIN topics t ON w.topic = t.topic\n"
    "    WHERE t.is_active = 1 OR ?4 = 1\n"
    "), ranked AS (\n"
    "    SELECT e.*, m.due, m.last_review, m.stability,\n"
    "        CASE WHEN m.word_id IS NULL THEN 1 WHEN m.due <= ?1 THEN 0 ELSE 2 END AS band\n"
    "    FROM eligible e\n"
    "    LEFT JOIN word_memory m ON m.word_id = e.id\n"
    ")\n"
    "SELECT id, word, meaning, topic, times_shown, last_shown, created_at FROM ranked\n"
    "WHERE band < 2 OR ?2 = 1\n"
    "ORDER BY band,\n"
    "    CASE WHEN band = 0 THEN (?1 - last_review) / stability END DESC,\n"
    "    CASE WHEN band = 1 THEN created_at END,\n"
    "    CASE WHEN band = 2 THEN due END,\n"
    "    id\n"
    "LIMIT ?3";

// ?1 now, ?2 as ?4 above.
constexpr std::string_view due_counts =
    "SELECT COALESCE(SUM(m.due <= ?1), 0), COUNT(*) - COUNT(m.word_id),\n"
    "       MIN(CASE WHEN m.due > ?1 THEN m.due END)\n"
    "FROM words w\n"
    "JOIN topics t ON w.topic = t.topic\n"
    "LEFT JOIN word_memory m ON m.word_id = w.id\n"
    "WHERE t.is_active = 1 OR ?2 = 1";

}  // namespace

Result<std::vector<models::Word>> words_in_due_order(db::Connection& connection, std::int64_t now,
                                                     NotYetDue not_yet_due,
                                                     std::optional<std::int64_t> limit,
                                                     TopicScope scope) {
  // SQLite treats LIMIT -1 as no limit.
  const std::int64_t row_limit = limit.value_or(-1);
  const std::int64_t every_topic = scope == TopicScope::all ? 1 : 0;
  // Arguments bind to ?1 through ?4 in this order. Band 0 holds due graded words, band 1 words
  // never graded, and band 2 graded words not yet due, which are kept only when ?2 is 1.
  auto statement = db::prepare_bound(connection, due_order, now,
                                     std::int64_t{not_yet_due == NotYetDue::last ? 1 : 0},
                                     row_limit, every_topic);
  if (!statement) return statement.error();
  return db::read_words(*statement);
}

Result<DueCounts> count_due(db::Connection& connection, std::int64_t now, TopicScope scope) {
  const std::int64_t every_topic = scope == TopicScope::all ? 1 : 0;
  auto statement = db::prepare_bound(connection, due_counts, now, every_topic);
  if (!statement) return statement.error();
  // An aggregate query without GROUP BY yields one row even over no words, so a single step reads
  // it.
  auto row = statement->step();
  if (!row) return row.error();
  // SUM is null over no rows; the COALESCE makes it 0.
  auto due = statement->integer(0);
  if (!due) return due.error();
  // Counts the rows whose memory join found nothing: all rows minus those with a non-null word_id.
  auto new_words = statement->integer(1);
  if (!new_words) return new_words.error();
  DueCounts counts{*due, *new_words, std::nullopt};
  // MIN is null when no graded word falls due in the future, which leaves next_due empty.
  if (!statement->is_null(2)) {
    auto next_due = statement->integer(2);
    if (!next_due) return next_due.error();
    counts.next_due = *next_due;
  }
  return counts;
}

}  // namespace lumaquill::memory
