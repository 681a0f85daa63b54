/*
 * Guesses a topic's language by looking for a language's name among the topic's words. The topic
 * and each name are split with the same text::tokens. The table is tried in its own order, each
 * entry's names in turn, and the first name found decides, so a language placed earlier wins over
 * one placed later.
 */
#include "speech/language_guess.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <string>
#include <vector>

#include "text/folding.h"

namespace lumaquill::speech {
namespace {

struct NamedLanguage {
  std::string_view tag;
  std::initializer_list<std::string_view> names;  // in English, then in the language itself
};

// English comes last: a topic that names English and another language is about the other one.
const std::array<NamedLanguage, 44> named_languages = {{
    {"es", {"Spanish", "Español", "Castellano"}},
    {"de", {"German", "Deutsch"}},
    {"fr", {"French", "Français"}},
    {"it", {"Italian", "Italiano"}},
    {"pt", {"Portuguese", "Português"}},
    {"nl", {"Dutch", "Nederlands"}},
    {"sv", {"Swedish", "Svenska"}},
    {"nb", {"Norwegian", "Norsk"}},
    {"da", {"Danish", "Dansk"}},
    {"fi", {"Finnish", "Suomi"}},
    {"is", {"Icelandic", "Íslenska"}},
    {"pl", {"Polish", "Polski"}},
    {"cs", {"Czech", "Čeština"}},
    {"sk", {"Slovak", "Slovenčina"}},
    {"hu", {"Hungarian", "Magyar"}},
    {"ro", {"Romanian", "Română"}},
    {"hr", {"Croatian", "Hrvatski"}},
    {"sr", {"Serbian", "Српски"}},
    {"bg", {"Bulgarian", "Български"}},
    {"ru", {"Russian", "Русский"}},
    {"uk", {"Ukrainian", "Українська"}},
    {"el", {"Greek", "Ελληνικά"}},
    {"tr", {"Turkish", "Türkçe"}},
    {"et", {"Estonian", "Eesti"}},
    {"lv", {"Latvian", "Latviešu"}},
    {"lt", {"Lithuanian", "Lietuvių"}},
    {"ca", {"Catalan", "Català"}},
    {"eu", {"Basque", "Euskara"}},
    {"ga", {"Irish", "Gaeilge"}},
    {"cy", {"Welsh", "Cymraeg"}},
    {"la", {"Latin", "Latina"}},
    {"eo", {"Esperanto"}},
    {"ar", {"Arabic", "العربية"}},
    {"he", {"Hebrew", "עברית"}},
    {"fa", {"Persian", "Farsi", "فارسی"}},
    {"hi", {"Hindi", "हिन्दी"}},
    {"ja", {"Japanese", "日本語"}},
    {"zh", {"Chinese", "Mandarin", "中文", "汉语", "漢語"}},
    {"ko", {"Korean", "한국어"}},
    {"vi", {"Vietnamese", "Tiếng Việt"}},
    {"th", {"Thai", "ไทย"}},
    {"id", {"Indonesian", "Bahasa Indonesia"}},
    {"sw", {"Swahili", "Kiswahili"}},
    {"en", {"English"}},
}};

// True when the name's tokens appear one after another in the topic's words. An empty run (a name
// with no tokens) is refused, because std::search would otherwise find it at the start of any
// topic.
bool holds_run(const std::vector<std::string>& words, const std::vector<std::string>& run) {
  return !run.empty() &&
         std::search(words.begin(), words.end(), run.begin(), run.end()) != words.end();
}

}  // namespace

std::optional<std::string_view> guess_language(std::string_view topic_name) {
  // The topic is split into tokens once. Each name is split again on every call.
  const auto words = text::tokens(topic_name);
  for (const auto& language : named_languages) {
    for (const std::string_view name : language.names) {
      // "Spanish verbs" holds the one-token run of "Spanish", so the answer is "es". A name of two
      // words, such as "Tiếng Việt", matches only when both words stand next to each other.
      if (holds_run(words, text::tokens(name))) return language.tag;
    }
  }
  return std::nullopt;
}

}  // namespace lumaquill::speech
