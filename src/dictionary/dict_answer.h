#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lumaquill::dictionary {

// One text a DICT server (RFC 2229) gave: a definition from DEFINE, or one database from
// SHOW DB (then `definition` is empty).
struct Definition {
  std::string dictionary;  // the database's short name
  std::string title;       // its description
  std::string definition;

  friend bool operator==(const Definition&, const Definition&) = default;
};

enum class Request { define, show_databases };

inline constexpr std::size_t max_definitions = 20;
// A server may list hundreds of thousands of one-letter names within max_answer_bytes.
inline constexpr std::size_t max_databases = 1000;
inline constexpr std::size_t max_answer_bytes = 1024 * 1024;

// Reads the server's side of one conversation: its greeting, then the answer to one request.
// The server is not trusted: any bytes, split anywhere, end in a result or an error, never in
// more memory than `max_answer_bytes` plus one read. Texts come out as valid UTF-8 (invalid bytes
// become U+FFFD); a DEFINE answer stops after `max_definitions` definitions, a SHOW DB answer keeps
// the first `max_databases` databases and counts the rest (left_out()). Error texts finish
// the sentence "the dictionary server at HOST:PORT ...". Pure: no sockets, no clock.
class AnswerReader {
 public:
  enum class Step {
    need_more,     // feed the next bytes
    send_request,  // the greeting came: send the request, then feed what follows
    done,          // result() is ready; nothing more needs reading
  };

  explicit AnswerReader(Request request) : request_(request) {}

  Step feed(std::string_view bytes);
  // The server closed the connection: done, with an error unless the answer was already whole.
  Step end_of_stream();

  // Set once feed() or end_of_stream() answered done.
  const std::optional<Result<std::vector<Definition>>>& result() const { return result_; }
  // The databases listed after the first `max_databases`, which the result leaves out.
  std::size_t left_out() const { return left_out_; }

 private:
  enum class Expect { greeting, status, text, end_of_list };

  Step read_line(std::string_view line);
  Step read_greeting(int code, std::string_view line);
  Step read_status(int code, std::string_view line);
  Step read_text(std::string_view line);
  Step finish(Result<std::vector<Definition>> result);
  Step fail(std::string message);

  Request request_;
  Expect expect_ = Expect::greeting;
  std::size_t received_ = 0;
  std::string pending_;  // the bytes of a line not yet ended
  std::string text_;     // the text block being read
  std::vector<Definition> definitions_;
  std::size_t left_out_ = 0;
  std::optional<Result<std::vector<Definition>>> result_;
};

}  // namespace lumaquill::dictionary
