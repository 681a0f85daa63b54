#pragma once

#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace lumaquill::reminders {

// How a reminder presents its word: the meaning at once, or the word first and the meaning when
// the user asks for it.
enum class Mode { show, recall };

// Which eligible word a reminder takes: any, one of those shown least so far, or the next in
// due order by the words' memory, graded from the reminder itself.
enum class Pick { uniform, balanced, due };

// A local wall-clock time of day to the minute.
struct ClockTime {
  int hour = 0;
  int minute = 0;

  int minute_of_day() const { return hour * 60 + minute; }
  bool operator==(const ClockTime&) const = default;
};

// A local window without reminders, from `start` up to (not including) `end`; it wraps midnight
// when `end` comes before `start`. `start` never equals `end`.
struct QuietHours {
  ClockTime start;
  ClockTime end;

  bool operator==(const QuietHours&) const = default;
};

// The reminder options; the defaults behave exactly as reminders did before there were options.
struct ReminderOptions {
  Mode mode = Mode::show;
  Pick pick = Pick::uniform;
  std::optional<QuietHours> quiet_hours;

  bool operator==(const ReminderOptions&) const = default;
};

// "HH:MM", two digits each, 00:00 to 23:59; nullopt for anything else.
std::optional<ClockTime> parse_clock_time(std::string_view text);
std::string format_clock_time(ClockTime time);

std::string_view mode_name(Mode mode);
std::optional<Mode> parse_mode(std::string_view name);
std::string_view pick_name(Pick pick);
std::optional<Pick> parse_pick(std::string_view name);

// {"mode", "pick", "quiet_hours": null | {"start", "end"}} in this order.
nlohmann::ordered_json to_json(const ReminderOptions& options);

}  // namespace lumaquill::reminders
