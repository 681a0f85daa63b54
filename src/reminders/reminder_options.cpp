/*
 * Converts the reminder values to and from their text forms: enums by lookup in small pair tables,
 * clock times as fixed "HH:MM" text and the whole options as ordered JSON. These name tables
 * supply the texts that are stored and that the commands accept, and parsing answers nullopt for
 * any text they do not hold.
 */
#include "reminders/reminder_options.h"

#include <array>
#include <cstdio>
#include <utility>

namespace lumaquill::reminders {
namespace {

constexpr std::array<std::pair<Mode, std::string_view>, 2> mode_names = {
    {{Mode::show, "show"}, {Mode::recall, "recall"}}};
constexpr std::array<std::pair<Pick, std::string_view>, 3> pick_names = {
    {{Pick::uniform, "uniform"}, {Pick::balanced, "balanced"}, {Pick::due, "due"}}};

template <typename Value, std::size_t N>
std::string_view name_of(const std::array<std::pair<Value, std::string_view>, N>& names,
                         Value value) {
  // A linear scan of the table; a value missing from it yields an empty name.
  for (const auto& [known, name] : names) {
    if (known == value) return name;
  }
  return {};
}

template <typename Value, std::size_t N>
std::optional<Value> value_named(const std::array<std::pair<Value, std::string_view>, N>& names,
                                 std::string_view name) {
  for (const auto& [value, known] : names) {
    if (known == name) return value;
  }
  return std::nullopt;
}

// The value of two ASCII digits, or -1.
int two_digits(std::string_view text) {
  const auto digit = [](char c) { return c >= '0' && c <= '9' ? c - '0' : -1; };
  // The caller always passes exactly two characters, because parse_clock_time checks the length
  // before taking the substrings.
  const int tens = digit(text[0]);
  const int ones = digit(text[1]);
  return tens < 0 || ones < 0 ? -1 : tens * 10 + ones;
}

}  // namespace

std::optional<ClockTime> parse_clock_time(std::string_view text) {
  // Only five characters with a colon in the middle pass, so "9:05" and "09:05:00" are refused
  // before any digit is read.
  if (text.size() != 5 || text[2] != ':') return std::nullopt;
  const int hour = two_digits(text.substr(0, 2));
  const int minute = two_digits(text.substr(3, 2));
  // The range check follows the digit check: "24:00" gives hour 24 and is refused, while "23:59"
  // passes.
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  return ClockTime{hour, minute};
}

std::string format_clock_time(ClockTime time) {
  char text[6];
  // Zero padding to two digits turns {9, 5} into "09:05"; the six-byte buffer holds five
  // characters and the terminator.
  std::snprintf(text, sizeof text, "%02d:%02d", time.hour, time.minute);
  return text;
}

std::string_view mode_name(Mode mode) { return name_of(mode_names, mode); }
std::optional<Mode> parse_mode(std::string_view name) { return value_named(mode_names, name); }
std::string_view pick_name(Pick pick) { return name_of(pick_names, pick); }
std::optional<Pick> parse_pick(std::string_view name) { return value_named(pick_names, name); }

nlohmann::ordered_json to_json(const ReminderOptions& options) {
  nlohmann::ordered_json quiet_hours = nullptr;
  if (options.quiet_hours) {
    quiet_hours = {{"start", format_clock_time(options.quiet_hours->start)},
                   {"end", format_clock_time(options.quiet_hours->end)}};
  }
  return {{"mode", mode_name(options.mode)},
          {"pick", pick_name(options.pick)},
          {"quiet_hours", std::move(quiet_hours)}};
}

}  // namespace lumaquill::reminders
