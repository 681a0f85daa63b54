#pragma once

#include <cstdint>
#include <optional>

#include "db/db_state.h"
#include "models/word.h"
#include "reminders/reminder_options.h"
#include "result.h"

namespace lumaquill::reminders {

// Picks a word of the switched-on topics by `pick` and counts it as shown: `uniform` takes any of
// them, `balanced` any of those with the lowest times_shown, each equally likely; `due` the first
// in due order at `now` (UTC seconds; see memory/due_order.h), passing over the word of the
// previous such reminder while another word is eligible. nullopt when no word is eligible. A
// failed count (or record of the previous word) is ignored (the word is still returned to be
// shown); a failed pick returns SQLite's message. The caller holds the DbState lock.
Result<std::optional<models::Word>> take_next_word(db::Connection& connection, Pick pick,
                                                   std::int64_t now);

}  // namespace lumaquill::reminders
