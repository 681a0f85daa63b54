#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <optional>

namespace lumaquill::shell::instance_message {

// What a later start hands to the running instance.
struct Handover {
  QStringList arguments;
  QString working_directory;

  friend bool operator==(const Handover&, const Handover&) = default;
};

// One handover per connection: a 4-byte big-endian length, then that many bytes of a UTF-8 JSON
// object {"arguments": [...], "working_directory": "..."}. The running instance answers a
// well-formed frame with the single byte `acknowledgement` and closes the connection.
inline constexpr int header_size = 4;
inline constexpr int max_body_size = 256 * 1024;
inline constexpr char acknowledgement = '\x06';

QByteArray encode(const Handover& handover);

enum class Status {
  incomplete,  // a prefix of a frame that may still become valid
  complete,
  invalid,  // cannot become a valid frame: drop the connection
};

struct Decoded {
  Status status = Status::incomplete;
  std::optional<Handover> handover;  // set when complete
};

// Decodes everything received so far on one connection. Bytes after the frame make it invalid.
Decoded decode(const QByteArray& received);

}  // namespace lumaquill::shell::instance_message
