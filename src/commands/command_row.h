#pragma once

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include <nlohmann/json.hpp>

#include "commands/arguments.h"
#include "managed_state.h"
#include "result.h"

namespace lumaquill::commands {

using Json = nlohmann::ordered_json;

// What a command hands back before it is written as text.
using Answer = Result<Json>;

// The error of a lookup of shared state that was never registered.
template <typename T>
Error missing_state() {
  return Error{std::string("shared state missing: ") + typeid(T).name()};
}

// One call as a command row sees it: its decoded-on-demand arguments and the shared state.
struct Call {
  const Arguments& args;
  const ManagedState& state;

  template <typename T>
  Result<std::shared_ptr<T>> shared() const {
    auto value = state.get<T>();
    if (value == nullptr) return missing_state<T>();
    return value;
  }
};

// Where a command runs: on the main thread inside the dispatcher; on the database queue's thread
// (commands that use the database: a locked file keeps only them waiting, each at most
// db::busy_wait from its arrival, in arrival order); or as a task on the runtime's worker threads
// (commands that wait on the network, the credential store or the disk; those of them that use
// the database wait for it no longer than the database commands do).
enum class Runs { main_thread, database, task_runtime };

// One row of a command table: a capability module owns its rows; the dispatcher joins the tables.
struct CommandRow {
  std::string_view name;
  Answer (*run)(const Call&);
  Runs runs;
};

using CommandTable = std::span<const CommandRow>;

// The first failure among decoded values, in the order given: every row decodes all its state and
// arguments first, so nothing is locked or changed when one of them fails.
template <typename... T>
std::optional<Error> first_error(const Result<T>&... decoded) {
  std::optional<Error> failure;
  const auto note = [&](const auto& result) {
    if (!failure && !result) failure = result.error();
  };
  (note(decoded), ...);
  return failure;
}

// Values as JSON, records in their own member order (found by argument-dependent lookup).
template <typename T>
Json as_json(const T& record);
inline Json as_json(bool value) { return value; }
template <typename T>
Json as_json(const std::vector<T>& values);
template <typename T>
Json as_json(const std::optional<T>& value);

template <typename T>
Json as_json(const T& record) {
  return to_json(record);
}
template <typename T>
Json as_json(const std::vector<T>& values) {
  Json array = Json::array();
  for (const auto& value : values) array.push_back(as_json(value));
  return array;
}
template <typename T>
Json as_json(const std::optional<T>& value) {
  return value ? as_json(*value) : Json(nullptr);
}

template <typename T>
Answer answered(const Result<T>& result) {
  if (!result) return result.error();
  return as_json(*result);
}
inline Answer answered(const Result<void>& result) {
  if (!result) return result.error();
  return Json(nullptr);
}

}  // namespace lumaquill::commands
