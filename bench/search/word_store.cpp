/*
 * Builds the throwaway word stores that the search benchmarks read, and formats the figures they
 * print. A seeded linear congruential generator makes up syllable words and gloss-like meanings.
 * `add_words` writes them with raw SQLite calls in one transaction, so the same seed and arguments
 * give the same rows on every run. The timing helpers pair steady-clock wall time with the calling
 * thread's CPU time. `percentile` and `p50_p99` reduce the collected samples to one printed line.
 */
#include "word_store.h"

#include <sqlite3.h>

#include <time.h>

#include <algorithm>
#include <array>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>

#include "schema/schema.h"

namespace lumaquill::bench {

namespace {

// Made-up words from syllables, so that prefixes match as many words as in a real list; every
// tenth word Japanese, every seventh accented.
const std::array<const char*, 24> syllables = {"ka",  "ser", "lo", "mi", "tran", "qu",  "ve", "ro",
                                               "sta", "ne",  "bi", "do", "fle",  "gu",  "ha", "ju",
                                               "pe",  "ri",  "su", "to", "va",   "wen", "xi", "zo"};
const std::array<const char*, 12> kanji = {"日", "本", "語", "学", "生", "先",
                                           "時", "間", "水", "火", "山", "川"};

// `state` is the seed and is advanced on every draw, so the order of calls fixes every word,
// meaning and topic that follows.
struct Generator {
  unsigned state;
  unsigned next(unsigned bound) {
    state = state * 1103515245u + 12345u;
    // The low 8 bits are dropped because the low bits of a power-of-two-modulus generator repeat
    // in short cycles; `bound` must be at least 1.
    return (state >> 8) % bound;
  }
  std::string latin_word() {
    std::string word;
    // `2 + next(3)` gives 2, 3 or 4 syllables, so a latin word is 4 to 16 bytes long.
    for (unsigned i = 0, n = 2 + next(3); i < n; ++i) word += syllables[next(syllables.size())];
    return word;
  }
  std::string japanese_word() {
    std::string word;
    for (unsigned i = 0, n = 2 + next(3); i < n; ++i) word += kanji[next(kanji.size())];
    return word;
  }
};

// Meanings like glosses: "to", "a" or "the", then four to six words from a vocabulary of a few
// thousand, the first words of it far more common than the last.
std::string meaning_of(Generator& generator, const std::vector<std::string>& vocabulary) {
  const std::array<const char*, 3> openings = {"to", "a", "the"};
  std::string meaning = openings[generator.next(openings.size())];
  for (unsigned i = 0, n = 4 + generator.next(3); i < n; ++i) {
    meaning += ' ';
    const auto bound = static_cast<unsigned>(vocabulary.size());
    // The nested draw first picks a limit in 0..bound-1 and then an index up to that limit. Index
    // 0 can come from any limit, but index 3999 only from the largest, which is what skews the
    // vocabulary toward its first words.
    meaning += vocabulary[generator.next(generator.next(bound) + 1)];
  }
  return meaning;
}

// Aborts with the failing SQL text as its message.
void run(sqlite3* handle, const char* sql) {
  must(sqlite3_exec(handle, sql, nullptr, nullptr, nullptr) == SQLITE_OK, sql);
}

}  // namespace

void must(bool ok, const std::string& what) {
  if (!ok) {
    std::cerr << what << '\n';
    std::abort();
  }
}

db::Connection open_store(const std::filesystem::path& file) {
  auto connection = db::open(file);
  must(connection && schema::init(*connection), "open " + file.string());
  // Moves the connection out of the optional that `db::open` returned.
  return std::move(*connection);
}

void add_words(const std::filesystem::path& file, int count, unsigned seed,
               const std::string& one_topic) {
  auto connection = open_store(file);
  sqlite3* handle = connection.get();
  // One transaction for every insert, so 100,000 rows cost a single commit.
  run(handle, "BEGIN");
  sqlite3_stmt* insert = nullptr;
  must(sqlite3_prepare_v2(handle, "INSERT INTO words (word, meaning, topic) VALUES (?1, ?2, ?3)",
                          -1, &insert, nullptr) == SQLITE_OK,
       "prepare");
  Generator generator{seed};
  std::vector<std::string> vocabulary = {"of", "and", "in"};
  while (vocabulary.size() < 4000) vocabulary.push_back(generator.latin_word());
  for (int i = 0; i < count; ++i) {
    // Row 0 is both Japanese and accented, since 0 is a multiple of both 10 and 7.
    std::string word = i % 10 == 0 ? generator.japanese_word() : generator.latin_word();
    if (i % 7 == 0) word += "é";
    const std::string meaning = meaning_of(generator, vocabulary);
    const std::string topic =
        one_topic.empty() ? "topic " + std::to_string(generator.next(40)) : one_topic;
    // SQLITE_TRANSIENT makes SQLite copy the text, because `word`, `meaning` and `topic` go out of
    // scope each iteration.
    sqlite3_bind_text(insert, 1, word.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 2, meaning.c_str(), -1, SQLITE_TRANSIENT);
    sqlite3_bind_text(insert, 3, topic.c_str(), -1, SQLITE_TRANSIENT);
    must(sqlite3_step(insert) == SQLITE_DONE, "insert");
    sqlite3_reset(insert);
  }
  sqlite3_finalize(insert);
  if (!one_topic.empty()) {
    sqlite3_stmt* topic = nullptr;
    // OR IGNORE lets a row that a constraint rejects pass without aborting. The topic is added
    // inactive.
    must(sqlite3_prepare_v2(handle, "INSERT OR IGNORE INTO topics (topic, is_active) VALUES (?1, 0)",
                            -1, &topic, nullptr) == SQLITE_OK,
         "prepare topic");
    sqlite3_bind_text(topic, 1, one_topic.c_str(), -1, SQLITE_TRANSIENT);
    must(sqlite3_step(topic) == SQLITE_DONE, "insert topic");
    sqlite3_finalize(topic);
  }
  run(handle, "COMMIT");
}

double since_ms(Clock::time_point start) {
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double cpu_ms() {
  timespec now{};
  // Counts only this thread's CPU time, so other threads and processes do not inflate it.
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
  return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

double percentile(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  // `values` is taken by copy, so sorting leaves the caller's order alone. For example, with 50
  // samples, 0.99 gives index 49 (the largest) and 0.5 gives index 25.
  return values[std::min(values.size() - 1, static_cast<std::size_t>(fraction * values.size()))];
}

std::string p50_p99(const std::vector<double>& wall, const std::vector<double>& cpu) {
  std::ostringstream line;
  line << "p50 " << percentile(wall, 0.5) << " ms, p99 " << percentile(wall, 0.99)
       << " ms; CPU p50 " << percentile(cpu, 0.5) << " ms, p99 " << percentile(cpu, 0.99) << " ms";
  return line.str();
}

std::string load_average() {
  std::ifstream file("/proc/loadavg");
  std::string one, five, fifteen;
  // Reads the first three fields of the Linux load file. They stay empty if it cannot be read.
  file >> one >> five >> fifteen;
  return "load average " + one + ' ' + five + ' ' + fifteen;
}

}  // namespace lumaquill::bench
