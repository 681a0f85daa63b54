/*
 * Puts the indexes of the voice languages in the order match_language should try them. rank turns
 * each tag into a tuple of keys that compare lowest first, and stable_sort compares those tuples,
 * so tags that rank the same keep the service's order.
 */
#include "speech/engine/voice_order.h"

#include <algorithm>
#include <cctype>
#include <numeric>
#include <tuple>

#include "speech/language_tag.h"

namespace lumaquill::speech {
namespace {

std::string_view second_subtag(std::string_view tag) {
  const std::size_t start = tag.find('-');
  if (start == std::string_view::npos) return {};
  const std::string_view rest = tag.substr(start + 1);
  return rest.substr(0, rest.find('-'));
}

// Lower ranks come first.
auto rank(std::string_view tag, std::string_view default_language) {
  const std::string_view region = second_subtag(tag);
  const std::string_view language = primary_subtag(tag);
  // Each character of the second subtag must equal the upper-cased character at the same place in
  // the language, and the lengths must match. For "fr-FR" this is true and for "fr-BE" false. With
  // default "en-US", "fr-FR" ranks (true,false,1,false) and comes before "fr-BE" at
  // (true,true,1,false).
  const bool home_region =
      std::equal(region.begin(), region.end(), language.begin(), language.end(),
                 [](char r, char l) { return r == std::toupper(static_cast<unsigned char>(l)); });
  const bool numeric_region =
      !region.empty() && std::isdigit(static_cast<unsigned char>(region.front())) != 0;
  return std::make_tuple(tag != default_language, !home_region,
                         std::count(tag.begin(), tag.end(), '-'), numeric_region);
}

}  // namespace

std::vector<std::size_t> preferred_order(const std::vector<std::string>& languages,
                                         std::string_view default_language) {
  std::vector<std::size_t> order(languages.size());
  std::iota(order.begin(), order.end(), std::size_t{0});
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    return rank(languages[a], default_language) < rank(languages[b], default_language);
  });
  return order;
}

}  // namespace lumaquill::speech
