#pragma once

#include <string>

#include <nlohmann/json.hpp>

namespace lumaquill::models {

// The signed-in account as the UI receives it.
struct User {
  std::string id;
  std::string email;
  std::string role;
  bool is_email_verified = false;

  bool operator==(const User&) const = default;
};

// {"id","email","role","isEmailVerified"} in this order.
nlohmann::ordered_json to_json(const User& user);

}  // namespace lumaquill::models
