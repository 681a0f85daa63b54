#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "models/get_words_params.h"
#include "models/new_word.h"
#include "result.h"

namespace lumaquill::commands {

// The arguments of one command call, as the UI sent them: a JSON object looked up by key; keys
// that a command does not read are ignored. Every read that fails gives an argument error naming
// the key and the command: "the key is missing", or what was expected and what was found.
// Decoding is strict: text only from strings (not null), integers only from numbers written
// without fraction or exponent within the 64-bit signed range, numbers only from numbers,
// booleans only from true/false.
class Arguments {
 public:
  // Fails when `json_text` is not a JSON object. Empty text is a call without arguments.
  static Result<Arguments> parse(std::string command, std::string_view json_text);

  Result<std::string> text(std::string_view key) const;
  Result<std::int64_t> integer(std::string_view key) const;
  Result<bool> boolean(std::string_view key) const;
  // Any JSON number, with or without fraction or exponent.
  Result<double> number(std::string_view key) const;
  // An object with topicId, sortField, sortDirection and optionally search (absent or null: none).
  Result<models::GetWordsParams> get_words_params(std::string_view key) const;
  // An object read by key like the call's own arguments (its errors name `key.member`), or
  // nullopt for null.
  Result<std::optional<Arguments>> object_or_null(std::string_view key) const;

  // The argument error for `key` with this description, for checks a command makes after
  // decoding (a value outside its set, two values that clash).
  Error invalid(std::string_view key, std::string_view description) const;
  // An integer as above, or null (nothing); the key itself must be there.
  Result<std::optional<std::int64_t>> optional_integer(std::string_view key) const;
  // Text as above, or null (nothing); the key itself must be there.
  Result<std::optional<std::string>> optional_text(std::string_view key) const;
  // An array of objects each with the strings word, meaning and topic, taken as sent (not
  // trimmed); a failure names the 0-based index of the first bad element.
  Result<std::vector<models::NewWord>> new_words(std::string_view key) const;

 private:
  Arguments(std::string command, nlohmann::json object, std::string key_prefix = {})
      : command_(std::move(command)),
        object_(std::move(object)),
        key_prefix_(std::move(key_prefix)) {}

  std::string command_;
  nlohmann::json object_;
  std::string key_prefix_;  // "outer." inside an object argument
};

}  // namespace lumaquill::commands
