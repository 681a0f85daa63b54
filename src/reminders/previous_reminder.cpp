/*
 * Stores the id of the latest reminder word picked by due order as one optional integer option
 * under "reminders", unset by default, and names the earlier one-row table for the schema step.
 */
#include "reminders/previous_reminder.h"

#include <array>

#include "db/options.h"

namespace lumaquill::reminders {
namespace {

constexpr db::Option<std::optional<std::int64_t>> previous_word_option{"reminders", "previous_word",
                                                                       std::nullopt};

// Earlier versions kept the word in a one-row table of its own.
constexpr std::array<db::OptionColumn, 1> earlier_columns = {
    db::OptionColumn{"word_id", previous_word_option.key}};
constexpr std::array<db::EarlierOptionsTable, 1> earlier_tables = {db::EarlierOptionsTable{
    "reminder_previous_word", previous_word_option.module, earlier_columns}};

}  // namespace

// nullopt when no word has been recorded; due_word then compares the first candidate with an empty
// value and never passes it over.
Result<std::optional<std::int64_t>> read_previous_reminder(db::Connection& connection) {
  return db::read_option(connection, previous_word_option);
}

Result<void> write_previous_reminder(db::Connection& connection, std::int64_t word_id) {
  return db::write_option(connection, previous_word_option, word_id);
}

db::SchemaPart previous_reminder_schema() { return {{}, earlier_tables}; }

}  // namespace lumaquill::reminders
