#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"
#include "speech/speaker.h"

// Speech-dispatcher's protocol (SSIP) as text, without a socket: the service's replies and
// events, the data of a SPEAK command, its voice list and where it listens. Pure; any thread.
namespace lumaquill::speech::ssip {

// One reply of the service: lines "NNN-text" and a last line "NNN text", all with one code.
// Codes 1xx and 2xx say the command succeeded, 7xx are events sent between replies.
struct Reply {
  int code = 0;
  std::vector<std::string> lines;  // each line's text after the code, the last one included

  bool succeeded() const { return code >= 100 && code < 300; }
  bool is_event() const { return code >= 700 && code < 800; }
  // The last line's text ("OK MESSAGE QUEUED"), or "" for an empty reply.
  std::string_view summary() const;
};

// Splits the bytes the service sends into replies as they complete, whatever the chunks.
class ReplyReader {
 public:
  // The replies that `bytes` completes, in order. Error when a line is not of the protocol's
  // form, or a reply changes its code midway: nothing after it can be trusted.
  Result<std::vector<Reply>> feed(std::string_view bytes);

 private:
  std::string line_;  // an unfinished line
  Reply reply_;       // an unfinished reply
};

// What the service tells of one of the client's messages.
enum class EventKind { begin, end, canceled, other };

struct Event {
  EventKind kind = EventKind::other;
  std::uint64_t message_id = 0;
};

// The event a 7xx reply tells of ("701-id", "701-client", "701 BEGIN"); nullopt for another reply
// or one without a message id.
std::optional<Event> event_of(const Reply& reply);

// The id of the message a SPEAK queued ("225-id", "225 OK MESSAGE QUEUED"), or nullopt.
std::optional<std::uint64_t> queued_message_id(const Reply& reply);

// What follows a SPEAK command once the service is receiving: `text` with every line break
// (CRLF, CR or LF) sent as CRLF and a dot that starts a line doubled, so that no part of the text
// ends the data or is read as a command, then the end of the data, "\r\n.\r\n".
std::string speak_data(std::string_view text);

// A language as the service writes it ("en-gb", "cmn-LATN-PINYIN") as a BCP 47 tag is usually
// written: the language in lower case, a script in title case, a two-letter region in upper
// case, anything else in lower case ("en-GB", "zh-Latn-pinyin"). Mandarin, which espeak-ng calls
// "cmn", is written "zh", the tag that Chinese topics have.
std::string tag_of(std::string_view service_language);

// A voice as the service lists it, and the language to ask for to get it.
struct ListedVoice {
  Voice voice;                   // its language as tag_of writes it
  std::string service_language;  // as the service wrote it, for SET SELF LANGUAGE
};

// The voices of a LIST SYNTHESIS_VOICES reply ("249-name\tlanguage\tvariant" lines), in the
// service's order, without the ones espeak-ng lists again for each of its variants (a variant
// other than "none", or a "Voice+Variant" name). Lines without a name or a language are skipped.
std::vector<ListedVoice> listed_voices(const Reply& reply);

// The SET SELF RATE value (-100 to 100) for a rate from -1 to 1.
int service_rate(double rate);

// SET SELF CLIENT_NAME's value for the user: "user:lumaquill:main", with any character the
// protocol does not allow in a name part written as "_" ("unknown" for no user).
std::string client_name(std::string_view user);

// The environment that says where the service listens.
struct Environment {
  std::optional<std::string> speechd_address;  // SPEECHD_ADDRESS
  std::optional<std::string> runtime_dir;      // XDG_RUNTIME_DIR
  std::optional<std::string> home;             // HOME
};

// The service's unix socket: SPEECHD_ADDRESS's "unix_socket:/path" when set, else
// speech-dispatcher/speechd.sock in the runtime folder (or in ~/.cache without one). nullopt
// for another kind of address, which this client does not speak to, or no folder to look in.
std::optional<std::string> socket_path(const Environment& environment);

}  // namespace lumaquill::speech::ssip
