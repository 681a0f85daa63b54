#include "dictionary/dict_answer.h"

#include <utility>

#include "text/utf8.h"

namespace lumaquill::dictionary {
namespace {

// How much of a line that makes no sense goes into the error, so the UI shows a readable line.
constexpr std::size_t quoted_line_limit = 120;

// The 3-digit code of a status line ("250 ok"), or nothing when the line is not one.
std::optional<int> status_code(std::string_view line) {
  if (line.size() < 3 || (line.size() > 3 && line[3] != ' ')) return std::nullopt;
  int code = 0;
  for (const char digit : line.substr(0, 3)) {
    if (digit < '0' || digit > '9') return std::nullopt;
    code = code * 10 + (digit - '0');
  }
  return code;
}

// Appended piece by piece: GCC 12 sees a false overlap (-Wrestrict) in "\"" + std::string&&
// when optimising.
std::string quoted(std::string_view line) {
  const bool cut = line.size() > quoted_line_limit;
  std::string result = "\"";
  result += text::repaired_utf8(line.substr(0, quoted_line_limit));
  result += cut ? "…\"" : "\"";
  return result;
}

// The words of a status or list line: separated by blanks, or quoted with " or ' (a backslash
// takes the next character as it is); an unclosed quote runs to the end of the line.
std::vector<std::string> words_of(std::string_view line) {
  std::vector<std::string> words;
  std::size_t at = 0;
  while (at < line.size()) {
    if (line[at] == ' ' || line[at] == '\t') {
      ++at;
      continue;
    }
    std::string word;
    const char quote = (line[at] == '"' || line[at] == '\'') ? line[at] : '\0';
    if (quote != '\0') ++at;
    while (at < line.size()) {
      const char next = line[at];
      if (quote != '\0' && next == quote) {
        ++at;
        break;
      }
      if (quote == '\0' && (next == ' ' || next == '\t')) break;
      if (quote != '\0' && next == '\\' && at + 1 < line.size()) ++at;
      word += line[at++];
    }
    words.push_back(text::repaired_utf8(word));
  }
  return words;
}

std::string_view without_newlines_at_end(std::string_view text) {
  while (!text.empty() && text.back() == '\n') text.remove_suffix(1);
  return text;
}

}  // namespace

AnswerReader::Step AnswerReader::feed(std::string_view bytes) {
  if (result_) return Step::done;
  received_ += bytes.size();
  if (received_ > max_answer_bytes) return fail("sent an answer larger than 1 MiB");
  // Only the new bytes can end the pending line, so a long line is searched once.
  auto end = pending_.size() + bytes.substr(0, bytes.find('\n')).size();
  pending_ += bytes;

  Step step = Step::need_more;
  std::size_t start = 0;
  for (; end < pending_.size(); end = pending_.find('\n', start)) {
    std::string_view line(pending_.data() + start, end - start);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    start = end + 1;
    const Step after_line = read_line(line);
    if (after_line == Step::done) {
      pending_.clear();
      return Step::done;
    }
    if (after_line == Step::send_request) step = Step::send_request;
  }
  pending_.erase(0, start);
  return step;
}

AnswerReader::Step AnswerReader::end_of_stream() {
  if (result_) return Step::done;
  return fail("closed the connection before it answered");
}

AnswerReader::Step AnswerReader::read_line(std::string_view line) {
  if (expect_ == Expect::text) return read_text(line);
  const auto code = status_code(line);
  if (!code) return fail("sent something that is not a DICT answer: " + quoted(line));
  return expect_ == Expect::greeting ? read_greeting(*code, line) : read_status(*code, line);
}

AnswerReader::Step AnswerReader::read_greeting(int code, std::string_view line) {
  if (code == 220) {
    expect_ = Expect::status;
    return Step::send_request;
  }
  if (code >= 400) return fail("refused the connection: " + quoted(line));
  return fail("sent something that is not a DICT answer: " + quoted(line));
}

AnswerReader::Step AnswerReader::read_status(int code, std::string_view line) {
  const bool define = request_ == Request::define;
  if (code == 250) return finish(std::move(definitions_));
  if ((define && code == 552) || (!define && code == 554)) return finish(std::vector<Definition>{});
  if (define && code == 150) return Step::need_more;
  if (define && code == 151) {
    // 151 "word" database "description"
    auto words = words_of(line.substr(3));
    if (words.size() < 2) return fail("sent something that is not a DICT answer: " + quoted(line));
    definitions_.push_back({std::move(words[1]), words.size() > 2 ? std::move(words[2]) : "", ""});
    text_.clear();
    expect_ = Expect::text;
    return Step::need_more;
  }
  if (!define && code == 110) {
    expect_ = Expect::text;
    return Step::need_more;
  }
  if (code >= 400) return fail("refused the request: " + quoted(line));
  return fail("sent something that is not a DICT answer: " + quoted(line));
}

AnswerReader::Step AnswerReader::read_text(std::string_view line) {
  if (line == ".") {
    expect_ = Expect::status;
    if (request_ == Request::show_databases) return Step::need_more;
    definitions_.back().definition = text::repaired_utf8(without_newlines_at_end(text_));
    if (definitions_.size() == max_definitions) return finish(std::move(definitions_));
    return Step::need_more;
  }
  // A line of the text that starts with a dot was sent with one more.
  if (line.starts_with("..")) line.remove_prefix(1);
  if (request_ == Request::define) {
    text_.append(line).push_back('\n');
    return Step::need_more;
  }
  // One database per line: name "description"; a blank line names none.
  if (line.find_first_not_of(" \t") == std::string_view::npos) return Step::need_more;
  if (definitions_.size() == max_databases) {
    ++left_out_;
    return Step::need_more;
  }
  auto words = words_of(line);
  definitions_.push_back({std::move(words[0]), words.size() > 1 ? std::move(words[1]) : "", ""});
  return Step::need_more;
}

AnswerReader::Step AnswerReader::finish(Result<std::vector<Definition>> result) {
  result_ = std::move(result);
  return Step::done;
}

AnswerReader::Step AnswerReader::fail(std::string message) {
  return finish(Error{std::move(message)});
}

}  // namespace lumaquill::dictionary
