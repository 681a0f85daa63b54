#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace lumaquill::speech {

// The languages of the service's voices (BCP 47 tags in the usual case, as ssip::tag_of writes
// them, in the service's order) rearranged for
// match_language, whose last resort takes the first tag with the wanted primary subtag: the
// service's default language first ("en" says "en-US" where that is the default), then a tag
// whose region is its language's own ("fr-FR" before "fr-BE"), then fewer subtags before more,
// then a letter region before a numeric one ("en-GB" before "en-029"); else the service's order.
// Returns indexes into `languages`. Pure; any thread.
std::vector<std::size_t> preferred_order(const std::vector<std::string>& languages,
                                         std::string_view default_language);

}  // namespace lumaquill::speech
