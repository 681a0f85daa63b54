/*
 * Checks the syntax of a BCP 47 tag by splitting it at "-" and walking the subtags with one index:
 * language, extended language, script, region, variants, extensions, then private use. Each part
 * is optional after the language. The tag is well formed only when the walk uses up every subtag.
 */
#include "speech/language_tag.h"

#include <algorithm>
#include <cstddef>
#include <vector>

namespace lumaquill::speech {
namespace {

bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alphanumeric(char c) { return is_alpha(c) || is_digit(c); }

bool all_of(std::string_view text, bool (*test)(char)) {
  return std::all_of(text.begin(), text.end(), test);
}

bool letters(std::string_view subtag, std::size_t min, std::size_t max) {
  return subtag.size() >= min && subtag.size() <= max && all_of(subtag, is_alpha);
}

std::vector<std::string_view> split(std::string_view tag) {
  std::vector<std::string_view> subtags;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = tag.find('-', start);
    // Empty subtags are kept: "en--US" gives "en", "", "US", and an empty tag gives one "". The
    // list is therefore never empty, so subtags[0] is always valid. An empty subtag then fails
    // every test.
    subtags.push_back(tag.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return subtags;
    start = end + 1;
  }
}

bool is_variant(std::string_view subtag) {
  if (!all_of(subtag, is_alphanumeric)) return false;
  // A variant of four characters must start with a digit ("1996"), so a four-letter script subtag
  // is not taken as a variant.
  return (subtag.size() >= 5 && subtag.size() <= 8) || (subtag.size() == 4 && is_digit(subtag[0]));
}

bool is_private_use_singleton(std::string_view subtag) {
  return subtag.size() == 1 && (subtag[0] == 'x' || subtag[0] == 'X');
}

// The private-use part: "x" and one or more subtags of 1–8 letters or digits.
bool is_private_use(const std::vector<std::string_view>& subtags, std::size_t from) {
  // At least one subtag must follow the "x": both "x" and "en-x" fail.
  if (from + 1 >= subtags.size()) return false;
  return std::all_of(subtags.begin() + static_cast<std::ptrdiff_t>(from) + 1, subtags.end(),
                     [](std::string_view subtag) {
                       return !subtag.empty() && subtag.size() <= 8 &&
                              all_of(subtag, is_alphanumeric);
                     });
}

}  // namespace

bool is_language_tag(std::string_view tag) {
  const auto subtags = split(tag);
  if (is_private_use_singleton(subtags[0])) return is_private_use(subtags, 0);

  std::size_t at = 0;
  const auto next_is = [&](auto test) { return at < subtags.size() && test(subtags[at]); };

  // Language, with extended language subtags only after a 2–3 letter one.
  if (letters(subtags[at], 2, 3)) {
    ++at;
    // Allows at most three 3-letter extended language subtags, and only after a 2–3 letter
    // language ("zh-yue").
    for (int extended = 0; extended < 3 && next_is([](auto s) { return letters(s, 3, 3); });
         ++extended) {
      ++at;
    }
  } else if (letters(subtags[at], 4, 8)) {
    ++at;
  } else {
    return false;
  }
  if (next_is([](auto s) { return letters(s, 4, 4); })) ++at;  // script
  // A region is two letters ("GB") or three digits ("419").
  if (next_is([](auto s) { return letters(s, 2, 2) || (s.size() == 3 && all_of(s, is_digit)); })) {
    ++at;  // region
  }
  while (next_is(is_variant)) ++at;
  // Extensions: a singleton other than "x", then one or more subtags of 2–8 letters or digits.
  while (next_is([](auto s) { return s.size() == 1 && is_alphanumeric(s[0]); }) &&
         !is_private_use_singleton(subtags[at])) {
    ++at;
    const std::size_t first = at;
    while (next_is(
        [](auto s) { return s.size() >= 2 && s.size() <= 8 && all_of(s, is_alphanumeric); })) {
      ++at;
    }
    // A singleton with no subtags after it, as in "en-a" or "en-a-b-cd", makes the tag malformed.
    if (at == first) return false;
  }
  if (at < subtags.size() && is_private_use_singleton(subtags[at])) {
    return is_private_use(subtags, at);
  }
  return at == subtags.size();
}

std::string_view primary_subtag(std::string_view tag) { return tag.substr(0, tag.find('-')); }

}  // namespace lumaquill::speech
