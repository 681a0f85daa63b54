#pragma once

#include <string_view>

namespace lumaquill::text {

// `text` (UTF-8) without leading and trailing Unicode white space (the White_Space property:
// ASCII blanks and controls, U+0085, U+00A0, U+1680, U+2000..U+200A, U+2028, U+2029, U+202F,
// U+205F, U+3000). Bytes that are not valid UTF-8 are never taken for white space and are kept.
std::string_view trim_white_space(std::string_view text);

// Whether `code_point` is Unicode white space as above.
bool is_white_space(char32_t code_point);

// `text` trimmed the way the UI's fields are (JavaScript's String.prototype.trim): as above but
// U+0085 is kept and U+FEFF (a byte order mark) is removed. Invalid bytes are kept.
std::string_view trim_ecmascript_white_space(std::string_view text);

}  // namespace lumaquill::text
