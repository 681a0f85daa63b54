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

}  // namespace

Result<std::vector<models::Word>> words_in_due_order(db::Connection& connection, std::int64_t now,
                                                     NotYetDue not_yet_due,
                                                     std::optional<std::int64_t> limit,
                                                     TopicScope scope) {
  const std::int64_t row_limit = limit.value_or(-1);
  const std::int64_t every_topic = scope == TopicScope::all ? 1 : 0;
  auto statement = db::prepare_bound(connection, due_order, now,
                                     std::int64_t{not_yet_due == NotYetDue::last ? 1 : 0},
                                     row_limit, every_topic);
  if (!statement) return statement.error();
  return db::read_words(*statement);
}

}  // namespace lumaquill::memory
