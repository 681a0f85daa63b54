/*
 * Encodes and decodes the text of the SSIP protocol used with speech-dispatcher, without any I/O
 * of its own. ReplyReader builds numbered replies from bytes that may arrive split over many
 * calls. event_of and queued_message_id read events and message ids out of those replies, and
 * listed_voices turns a voice list reply into voices whose tags come from tag_of. speak_data,
 * service_rate and client_name produce what is sent, and socket_path picks where to connect from
 * the environment. The character tests are plain ASCII and do not depend on the C locale.
 */
#include "speech/engine/ssip_protocol.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <utility>

namespace lumaquill::speech::ssip {
namespace {

// A line longer than this is no reply of the service's: the stream is broken.
constexpr std::size_t longest_line = 64 * 1024;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_alpha(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }
char upper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

std::string lowered(std::string_view text) {
  std::string written;
  for (const char c : text) written += lower(c);
  return written;
}

std::optional<std::uint64_t> number_of(std::string_view text) {
  std::uint64_t number = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
  // Empty text, a trailing non-digit or a value past 64 bits gives nullopt: "12a" and "" both
  // fail, and "42" gives 42.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return {};
  return number;
}

std::vector<std::string_view> fields_of(std::string_view line, char separator) {
  std::vector<std::string_view> fields;
  std::size_t start = 0;
  while (true) {
    const std::size_t end = line.find(separator, start);
    // Empty fields are kept: "a--b" splits into "a", "", "b", and an empty line gives one empty
    // field; substr with npos takes the rest of the line.
    fields.push_back(line.substr(start, end == std::string_view::npos ? end : end - start));
    if (end == std::string_view::npos) return fields;
    start = end + 1;
  }
}

bool is_variant(std::string_view name, std::string_view variant) {
  // A voice is a variant when its name holds '+' or it names a variant other than "none".
  return name.find('+') != std::string_view::npos || (!variant.empty() && variant != "none");
}

}  // namespace

std::string_view Reply::summary() const {
  return lines.empty() ? std::string_view() : std::string_view(lines.back());
}

Result<std::vector<Reply>> ReplyReader::feed(std::string_view bytes) {
  std::vector<Reply> done;
  // line_ and reply_ persist between calls, so a line or a multi-line reply may be split across
  // any number of feeds.
  for (const char c : bytes) {
    if (c != '\n') {
      // Checked before each byte is added, so a line can hold at most 64 KiB before this error.
      if (line_.size() >= longest_line) return Error{"speech service: a reply line is too long"};
      line_ += c;
      continue;
    }
    if (!line_.empty() && line_.back() == '\r') line_.pop_back();
    // Each line is three digits and then '-' if the reply goes on or ' ' on its last line:
    // "225-17" then "225 OK MESSAGE QUEUED" make one reply with code 225 and the lines "17" and
    // "OK MESSAGE QUEUED".
    const bool form = line_.size() >= 4 && is_digit(line_[0]) && is_digit(line_[1]) &&
                      is_digit(line_[2]) && (line_[3] == '-' || line_[3] == ' ');
    if (!form) return Error{"speech service: not a reply line: " + line_};
    const int code = (line_[0] - '0') * 100 + (line_[1] - '0') * 10 + (line_[2] - '0');
    if (!reply_.lines.empty() && reply_.code != code) {
      return Error{"speech service: a reply changed its code: " + line_};
    }
    reply_.code = code;
    reply_.lines.push_back(line_.substr(4));
    if (line_[3] == ' ') done.push_back(std::exchange(reply_, Reply{}));
    line_.clear();
  }
  return done;
}

std::optional<Event> event_of(const Reply& reply) {
  if (!reply.is_event() || reply.lines.size() < 2) return std::nullopt;
  // The first line holds the message id: code 702 with the lines "42" and a summary gives
  // Event{end, 42}.
  const auto id = number_of(reply.lines.front());
  if (!id) return std::nullopt;
  const EventKind kind = reply.code == 701   ? EventKind::begin
                         : reply.code == 702 ? EventKind::end
                         : reply.code == 703 ? EventKind::canceled
                                             : EventKind::other;
  return Event{kind, *id};
}

std::optional<std::uint64_t> queued_message_id(const Reply& reply) {
  // Only code 225 with an id line before the summary gives an id.
  if (reply.code != 225 || reply.lines.size() < 2) return std::nullopt;
  return number_of(reply.lines.front());
}

std::string speak_data(std::string_view text) {
  std::string data;
  data.reserve(text.size() + 8);
  bool line_start = true;
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    if (c == '\r' || c == '\n') {
      // CRLF counts as a single line end, so CR, LF and CRLF each become exactly one CRLF.
      if (c == '\r' && at + 1 < text.size() && text[at + 1] == '\n') ++at;
      data += "\r\n";
      line_start = true;
      continue;
    }
    // A dot that opens a line is doubled so the text cannot end the data early: "a\n.b" becomes
    // "a\r\n..b\r\n.\r\n".
    if (line_start && c == '.') data += '.';
    data += c;
    line_start = false;
  }
  // The lone dot line ends the data; empty text gives just this terminator.
  data += "\r\n.\r\n";
  return data;
}

std::string tag_of(std::string_view service_language) {
  std::string written;
  bool first = true;
  bool private_use = false;  // after "x-" only lower case
  for (const std::string_view subtag : fields_of(service_language, '-')) {
    if (!first) written += '-';
    // Once an "x" subtag has been seen, every later subtag stays lower case.
    private_use = private_use || lowered(subtag) == "x";
    const bool letters = std::all_of(subtag.begin(), subtag.end(), is_alpha);
    const bool region = !first && !private_use && letters && subtag.size() == 2;
    const bool script = !first && !private_use && letters && subtag.size() == 4;
    // The first subtag is lowered, except "cmn", which becomes "zh"; later two-letter subtags go
    // upper case and four-letter ones title case, so "cmn-hans-cn" gives "zh-Hans-CN", while
    // subtags with digits, such as 419, are only lowered.
    if (first && lowered(subtag) == "cmn") {
      written += "zh";
    } else {
      for (std::size_t at = 0; at < subtag.size(); ++at) {
        written += region || (script && at == 0) ? upper(subtag[at]) : lower(subtag[at]);
      }
    }
    first = false;
  }
  return written;
}

std::vector<ListedVoice> listed_voices(const Reply& reply) {
  std::vector<ListedVoice> voices;
  if (reply.lines.empty()) return voices;
  // The last line is the reply's own ("OK VOICE LIST SENT").
  for (std::size_t at = 0; at + 1 < reply.lines.size(); ++at) {
    const auto fields = fields_of(reply.lines[at], '\t');
    // Each line is a name, a language and optionally a variant, separated by tabs; a line without
    // a name or a language is skipped.
    if (fields.size() < 2 || fields[0].empty() || fields[1].empty()) continue;
    if (is_variant(fields[0], fields.size() > 2 ? fields[2] : std::string_view())) continue;
    // Keeps both the tag and the language as the service wrote it: a line "v1\ten-us\tnone" gives
    // the name v1, the tag en-US and the service language en-us.
    voices.push_back({{std::string(fields[0]), tag_of(fields[1])}, std::string(fields[1])});
  }
  return voices;
}

int service_rate(double rate) {
  if (!std::isfinite(rate)) return 0;
  // Maps -1..1 onto the service's -100..100 after clamping: 0.257 gives 26 and 3.0 gives 100,
  // while NaN or infinity gives 0.
  return static_cast<int>(std::lround(std::clamp(rate, -1.0, 1.0) * 100));
}

std::string client_name(std::string_view user) {
  if (user.empty()) user = "unknown";
  std::string name;
  for (const char c : user) {
    // Characters other than ASCII letters, digits, '-' and '_' become '_': "a.b" gives
    // "a_b:lumaquill:main".
    name += is_alpha(c) || is_digit(c) || c == '-' || c == '_' ? c : '_';
  }
  return name + ":lumaquill:main";
}

std::optional<std::string> socket_path(const Environment& environment) {
  constexpr std::string_view unix_scheme = "unix_socket";
  if (environment.speechd_address && !environment.speechd_address->empty()) {
    const std::string_view address = *environment.speechd_address;
    // An address with another scheme gives nullopt instead of falling back to the default paths.
    if (address.substr(0, unix_scheme.size()) != unix_scheme) return std::nullopt;
    const std::string_view rest = address.substr(unix_scheme.size());
    if (!rest.empty() && rest.front() != ':') return std::nullopt;
    // "unix_socket:/run/s.sock" gives "/run/s.sock", while "unix_socket" or "unix_socket:" alone
    // falls through to the default paths below.
    if (rest.size() > 1) return std::string(rest.substr(1));
  }
  // Without an address, the runtime directory is tried first and then the cache under home; with
  // neither, the result is nullopt.
  if (environment.runtime_dir && !environment.runtime_dir->empty()) {
    return *environment.runtime_dir + "/speech-dispatcher/speechd.sock";
  }
  if (environment.home && !environment.home->empty()) {
    return *environment.home + "/.cache/speech-dispatcher/speechd.sock";
  }
  return std::nullopt;
}

}  // namespace lumaquill::speech::ssip
