/*
 * Turns requested text into a clean word to add, and holds the latest request behind a mutex until
 * the page takes it.
 */
#include "quick_add/add_word_request.h"

#include <utility>

#include "text/utf8.h"
#include "text/white_space.h"

namespace lumaquill::quick_add {

std::string requested_word(std::string_view text) {
  const std::string valid = text::repaired_utf8(text);
  std::string_view word = text::trim_white_space(valid);
  std::size_t characters = 0;
  // Code points are counted by their lead bytes. When the 201st one is reached, the text is cut
  // just before it, leaving 200, and is trimmed again because the cut may leave white space at the
  // end. A two-byte character such as 0xC3 0xA9 counts once, since 0xA9 is skipped as a
  // continuation byte.
  for (std::size_t at = 0; at < word.size(); ++at) {
    // Each code point starts with a byte that is not a continuation byte.
    if ((static_cast<unsigned char>(word[at]) & 0xC0) == 0x80) continue;
    if (++characters > max_requested_characters) {
      word = text::trim_white_space(word.substr(0, at));
      break;
    }
  }
  return std::string(word);
}

void AddWordRequests::put(std::string word) {
  const std::lock_guard lock(mutex_);
  waiting_ = std::move(word);
}

std::optional<std::string> AddWordRequests::take() {
  const std::lock_guard lock(mutex_);
  // Exchanging with nullopt empties the slot under the lock, so each request is handed out once
  // and a second take gives nothing.
  return std::exchange(waiting_, std::nullopt);
}

}  // namespace lumaquill::quick_add
