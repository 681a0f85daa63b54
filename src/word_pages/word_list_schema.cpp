#include "word_pages/word_list_schema.h"

#include <array>
#include <string_view>

namespace lumaquill::word_pages {
namespace {

constexpr std::array<std::string_view, 2> statements = {
    "CREATE INDEX IF NOT EXISTS words_by_topic_and_word ON words (topic, word)",
    "CREATE INDEX IF NOT EXISTS words_by_topic_and_meaning ON words (topic, meaning)",
};

}  // namespace

db::SchemaPart word_list_schema() { return {statements}; }

}  // namespace lumaquill::word_pages
