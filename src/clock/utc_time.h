#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::clock {

// Whole UTC seconds since the epoch as "YYYY-MM-DDTHH:MM:SSZ", and back. Parsing takes exactly
// that form (a real date, `Z` only, years 0001 to 9999) and gives nullopt for anything else.
std::string format_utc_time(std::int64_t seconds);
std::optional<std::int64_t> parse_utc_time(std::string_view text);

// The same in the compact form of file names, "YYYYMMDDTHHMMSSZ", and back; parsing takes years
// from 0000.
std::string format_utc_stamp(std::int64_t seconds);
std::optional<std::int64_t> parse_utc_stamp(std::string_view text);

}  // namespace lumaquill::clock
