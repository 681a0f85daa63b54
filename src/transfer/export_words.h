#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "db/db_state.h"
#include "models/word.h"
#include "result.h"

namespace lumaquill::transfer {

// The words of one topic (by its id), or of every topic when `topic_id` is empty, ordered by
// topic name and then by id. An unknown id gives no words. The caller holds the DbState lock.
// Errors are SQLite's messages; never a partial list.
Result<std::vector<models::Word>> export_words(db::Connection& connection,
                                               std::optional<std::int64_t> topic_id);

}  // namespace lumaquill::transfer
