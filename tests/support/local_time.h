#pragma once

#include <chrono>
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace lumaquill::testing {

// Sets the process's local time zone (a POSIX TZ value) for its life, then restores the one before.
class LocalZone {
 public:
  explicit LocalZone(const char* zone) {
    if (const char* before = std::getenv("TZ")) before_ = before;
    ::setenv("TZ", zone, 1);
    ::tzset();
  }
  LocalZone(const LocalZone&) = delete;
  LocalZone& operator=(const LocalZone&) = delete;
  ~LocalZone() {
    if (before_) {
      ::setenv("TZ", before_->c_str(), 1);
    } else {
      ::unsetenv("TZ");
    }
    ::tzset();
  }

 private:
  std::optional<std::string> before_;
};

// The instant of a local wall-clock reading; `is_dst` picks between the two readings of the night
// the clocks go back (-1: let the library choose).
inline std::chrono::system_clock::time_point local_time(int year, int month, int day, int hour,
                                                        int minute, int second = 0,
                                                        int is_dst = -1) {
  std::tm time{};
  time.tm_year = year - 1900;
  time.tm_mon = month - 1;
  time.tm_mday = day;
  time.tm_hour = hour;
  time.tm_min = minute;
  time.tm_sec = second;
  time.tm_isdst = is_dst;
  return std::chrono::system_clock::from_time_t(std::mktime(&time));
}

}  // namespace lumaquill::testing
