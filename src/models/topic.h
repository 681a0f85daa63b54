#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

namespace lumaquill::models {

// One row of the topics table.
struct Topic {
  std::int64_t id = 0;
  std::string topic;
  bool is_active = false;

  bool operator==(const Topic&) const = default;
};

// {"id","topic","is_active"} in this order, is_active as a JSON boolean.
nlohmann::ordered_json to_json(const Topic& topic);

}  // namespace lumaquill::models
