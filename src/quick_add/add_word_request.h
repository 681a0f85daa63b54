#pragma once

#include <cstddef>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace lumaquill::quick_add {

// The longest word a request carries, in characters (code points).
inline constexpr std::size_t max_requested_characters = 200;

// A text from the command line or the desktop's selection as the word to add: without Unicode
// white space around it and cut after max_requested_characters; bytes that are not UTF-8 become
// U+FFFD. Blank text gives "".
std::string requested_word(std::string_view text);

// The word a `--add-word` start asked for, kept until the page takes it. A newer request replaces
// one not yet taken. Any thread.
class AddWordRequests {
 public:
  void put(std::string word);
  // The waiting word, once; nothing when none waits.
  std::optional<std::string> take();

 private:
  std::mutex mutex_;
  std::optional<std::string> waiting_;
};

}  // namespace lumaquill::quick_add
