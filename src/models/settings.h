#pragma once

#include <cstdint>

#include <nlohmann/json.hpp>

namespace lumaquill::models {

// The single row of the settings table: the reminder switch and interval.
struct Settings {
  std::int64_t id = 1;
  std::int64_t interval_minutes = 60;
  bool is_active = false;

  bool operator==(const Settings&) const = default;
};

// {"id","interval_minutes","is_active"} in this order.
nlohmann::ordered_json to_json(const Settings& settings);

}  // namespace lumaquill::models
