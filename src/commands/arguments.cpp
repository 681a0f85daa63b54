/*
 * Decodes one command's JSON arguments on demand, with strict decoders that describe each mismatch
 * as text. Each small decoder returns Decoded<T> holding a value or a Mismatch description. member
 * and read_member look up a key and add its name to the failure, and argument turns a failure into
 * the command-level Error naming the command and the prefixed key. Arguments::parse treats empty
 * text as an empty object. object_or_null builds nested Arguments whose prefix extends the outer
 * one, so errors inside name the full dotted path.
 */
#include "commands/arguments.h"

#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace lumaquill::commands {

namespace {

using Json = nlohmann::json;

// Why a JSON value does not decode to the wanted type.
struct Mismatch {
  std::string description;
};

template <typename T>
using Decoded = Result<T, Mismatch>;

// Numbers are shown as written (short, and they tell 7 from 7.0); other values by their type.
Mismatch mismatch(std::string_view expected, const Json& found) {
  // For 7.0 the message ends "found 7.0" and for a string it ends "found string", so integer and
  // floating values written differently can be told apart.
  return Mismatch{"expected " + std::string(expected) + ", found " +
                  (found.is_number() ? found.dump() : std::string(found.type_name()))};
}

Decoded<std::string> decode_text(const Json& value) {
  if (!value.is_string()) return mismatch("a string", value);
  return value.get<std::string>();
}

Decoded<std::int64_t> decode_integer(const Json& value) {
  constexpr auto largest = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  // The parser keeps 7.0 and 1e3 as floating point and positive integers as unsigned.
  const bool fits = value.is_number_integer() &&
                    (!value.is_number_unsigned() || value.get<std::uint64_t>() <= largest);
  // 9223372036854775808 is stored as unsigned above largest and is rejected; -5 is stored as a
  // signed integer and passes.
  if (!fits) {
    return mismatch(
        "an integer written without fraction or exponent, within the 64-bit signed range", value);
  }
  // Every value that reaches here fits in int64_t.
  return value.get<std::int64_t>();
}

Decoded<double> decode_number(const Json& value) {
  if (!value.is_number()) return mismatch("a number", value);
  // Integer JSON values are accepted too: 7 becomes 7.0.
  return value.get<double>();
}

Decoded<bool> decode_boolean(const Json& value) {
  if (!value.is_boolean()) return mismatch("true or false", value);
  return value.get<bool>();
}

// The member `key` of `object`, decoded.
template <typename T>
Decoded<T> member(const Json& object, std::string_view key, Decoded<T> (*decode)(const Json&)) {
  const auto found = object.find(key);
  // A bare description; the caller adds the key or argument name.
  if (found == object.end()) return Mismatch{"the key is missing"};
  return decode(*found);
}

// Reads the member `key` of the object `value` into `into`; the failure names the member.
template <typename T>
std::optional<Mismatch> read_member(const Json& value, std::string_view key,
                                    Decoded<T> (*decode)(const Json&), T& into) {
  auto decoded = member(value, key, decode);
  if (!decoded)
    return Mismatch{"member `" + std::string(key) + "`: " + decoded.error().description};
  // On failure `into` keeps its earlier value.
  into = std::move(*decoded);
  return std::nullopt;
}

Decoded<models::GetWordsParams> decode_get_words_params(const Json& value) {
  if (!value.is_object()) return mismatch("an object", value);
  models::GetWordsParams params;
  // Members are read in this order and the first failure is returned, so a missing topicId is
  // reported even when sortField is also wrong.
  if (auto failed = read_member(value, "topicId", decode_integer, params.topic_id)) return *failed;
  if (auto failed = read_member(value, "sortField", decode_text, params.sort_field)) return *failed;
  if (auto failed = read_member(value, "sortDirection", decode_text, params.sort_direction)) {
    return *failed;
  }
  const auto search = value.find("search");
  // An absent or null search leaves params.search as it was default-constructed.
  if (search != value.end() && !search->is_null()) {
    if (!search->is_string()) {
      return Mismatch{"member `search`: " + mismatch("a string or null", *search).description};
    }
    params.search = search->get<std::string>();
  }
  return params;
}

Error argument_error(const std::string& command, std::string_view key,
                     std::string_view description) {
  return Error{"invalid argument `" + std::string(key) + "` for command `" + command +
               "`: " + std::string(description)};
}

Decoded<std::optional<std::int64_t>> decode_optional_integer(const Json& value) {
  // Null becomes an empty optional; member has already required that the key be present.
  if (value.is_null()) return std::optional<std::int64_t>();
  auto integer = decode_integer(value);
  // Keeps the integer decoder's wording and adds that null was also allowed.
  if (!integer) return Mismatch{integer.error().description + " (or null)"};
  return std::optional<std::int64_t>(*integer);
}

Decoded<std::optional<std::string>> decode_optional_text(const Json& value) {
  if (value.is_null()) return std::optional<std::string>();
  auto text = decode_text(value);
  if (!text) return Mismatch{text.error().description + " (or null)"};
  return std::optional<std::string>(std::move(*text));
}

Decoded<models::NewWord> decode_new_word(const Json& value) {
  if (!value.is_object()) return mismatch("an object", value);
  models::NewWord word;
  if (auto failed = read_member(value, "word", decode_text, word.word)) return *failed;
  if (auto failed = read_member(value, "meaning", decode_text, word.meaning)) return *failed;
  if (auto failed = read_member(value, "topic", decode_text, word.topic)) return *failed;
  return word;
}

Decoded<std::vector<models::NewWord>> decode_new_words(const Json& value) {
  if (!value.is_array()) return mismatch("an array", value);
  std::vector<models::NewWord> words;
  words.reserve(value.size());
  for (std::size_t index = 0; index < value.size(); ++index) {
    auto word = decode_new_word(value[index]);
    // Stops at the first bad element. The index is 0-based, so a third element without "meaning"
    // reports "row 2: member `meaning`: the key is missing".
    if (!word) return Mismatch{"row " + std::to_string(index) + ": " + word.error().description};
    words.push_back(std::move(*word));
  }
  return words;
}

// The member `key` of the arguments `object`, decoded; `key_prefix` names the enclosing argument.
template <typename T>
Result<T> argument(const std::string& command, const std::string& key_prefix, const Json& object,
                   std::string_view key, Decoded<T> (*decode)(const Json&)) {
  auto decoded = member(object, key, decode);
  if (!decoded)
    return argument_error(command, key_prefix + std::string(key), decoded.error().description);
  return std::move(*decoded);
}

Decoded<std::optional<Json>> decode_object_or_null(const Json& value) {
  if (value.is_null()) return std::optional<Json>();
  if (!value.is_object()) return mismatch("an object or null", value);
  // The object is copied so the nested Arguments owns its own JSON.
  return std::optional<Json>(value);
}

}  // namespace

Result<Arguments> Arguments::parse(std::string command, std::string_view json_text) {
  // Empty text stands for no arguments; every later read then fails with "the key is missing".
  if (json_text.empty()) return Arguments(std::move(command), Json::object());
  Json object;
  try {
    object = Json::parse(json_text);
  } catch (const Json::parse_error& error) {
    return Error{"invalid arguments for command `" + command + "`: " + error.what()};
  }
  // Valid JSON that is not an object is refused here, so "[1]" gives "expected a JSON object,
  // found array".
  if (!object.is_object()) {
    return Error{"invalid arguments for command `" + command +
                 "`: " + mismatch("a JSON object", object).description};
  }
  return Arguments(std::move(command), std::move(object));
}

Result<std::string> Arguments::text(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_text);
}

Result<std::int64_t> Arguments::integer(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_integer);
}

Result<bool> Arguments::boolean(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_boolean);
}

Result<double> Arguments::number(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_number);
}

Result<models::GetWordsParams> Arguments::get_words_params(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_get_words_params);
}

Result<std::optional<Arguments>> Arguments::object_or_null(std::string_view key) const {
  auto object = argument(command_, key_prefix_, object_, key, decode_object_or_null);
  if (!object) return object.error();
  // A null argument yields nullopt rather than an error.
  if (!object->has_value()) return std::optional<Arguments>();
  // The nested prefix is the outer prefix plus key and a dot, so a read of topicId inside "filter"
  // reports "filter.topicId".
  return std::optional<Arguments>(
      Arguments(command_, std::move(**object), key_prefix_ + std::string(key) + "."));
}

Error Arguments::invalid(std::string_view key, std::string_view description) const {
  // Uses the same prefix as the decoding reads, so checks after decoding name the key in the same
  // form.
  return argument_error(command_, key_prefix_ + std::string(key), description);
}

Result<std::optional<std::int64_t>> Arguments::optional_integer(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_optional_integer);
}

Result<std::optional<std::string>> Arguments::optional_text(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_optional_text);
}

Result<std::vector<models::NewWord>> Arguments::new_words(std::string_view key) const {
  return argument(command_, key_prefix_, object_, key, decode_new_words);
}

}  // namespace lumaquill::commands
