#pragma once

#include <string_view>

namespace lumaquill::speech {

// Whether `tag` is a well-formed BCP 47 language tag (RFC 5646 `langtag` or a private-use tag
// "x-…"): language (2–3 letters with up to three extended subtags, or 4–8 letters), then
// optionally a script (4 letters), a region (2 letters or 3 digits), variants, extensions and a
// private-use part, separated by "-". Case does not matter. Whether the subtags are registered
// is not checked, nor are the irregular grandfathered tags accepted. Pure; any thread.
bool is_language_tag(std::string_view tag);

// The language subtag: the text before the first "-" ("de" for "de-AT").
std::string_view primary_subtag(std::string_view tag);

}  // namespace lumaquill::speech
