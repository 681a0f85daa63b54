// Search queries as a user might type them, over a small store: whatever the text (full-text
// syntax, broken UTF-8, marks without a base), the search answers, and every token it makes is
// searched for literally: never empty, never holding a space or another ASCII character that
// the index's tokenizer would split at or read as syntax.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "db/db_state.h"
#include "db/words.h"
#include "schema/schema.h"
#include "search/search_words.h"
#include "text/folding.h"

namespace {

using namespace lumaquill;

bool is_plain_token(const std::string& token) {
  if (token.empty()) return false;
  for (const char byte : token) {
    const auto unit = static_cast<unsigned char>(byte);
    const bool ascii_alphanumeric = (unit >= 'a' && unit <= 'z') || (unit >= 'A' && unit <= 'Z') ||
                                    (unit >= '0' && unit <= '9');
    if (unit < 0x80 && !ascii_alphanumeric) return false;
  }
  return true;
}

db::Connection small_store() {
  auto connection = db::open(":memory:");
  if (!connection || !schema::init(*connection)) std::abort();
  for (const auto& [word, meaning] :
       {std::pair{"Café", "a small restaurant"}, std::pair{"日本語", "the Japanese language"},
        std::pair{"שָׁלוֹם", "peace; \"hello\" (NEAR) AND *"}}) {
    if (!db::add_word(*connection, word, meaning, "topic")) std::abort();
  }
  return std::move(connection).value();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static db::Connection store = small_store();
  const std::string_view query(reinterpret_cast<const char*>(data), size);
  for (const auto& phrase : text::query_phrases(query)) {
    if (phrase.empty()) std::abort();
    for (const auto& token : phrase) {
      if (!is_plain_token(token)) std::abort();
    }
  }
  for (const auto& token : text::tokens(query)) {
    if (!is_plain_token(token)) std::abort();
  }
  if (!search::search_words(store, query, 500)) std::abort();
  return 0;
}
