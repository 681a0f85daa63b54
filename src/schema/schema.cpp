#include "schema/schema.h"

#include <array>

#include "db/db_schema.h"
#include "dictionary/lookup_options.h"
#include "memory/memory_schema.h"
#include "reminders/options_store.h"
#include "reminders/previous_reminder.h"
#include "review/review_options.h"
#include "sync/sync_schema.h"
#include "word_pages/word_list_schema.h"

namespace lumaquill::schema {

Result<void> init(db::Connection& connection) {
  // The store's own tables first: the other parts index, trigger on and move rows into them.
  const std::array parts = {
      db::store_schema(),
      word_pages::word_list_schema(),
      memory::memory_schema(),
      reminders::reminder_options_schema(),
      reminders::previous_reminder_schema(),
      review::review_options_schema(),
      dictionary::lookup_options_schema(),
      sync::sync_schema(),
  };
  return db::apply_schema(connection, parts);
}

}  // namespace lumaquill::schema
