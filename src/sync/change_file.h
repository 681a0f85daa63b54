#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "result.h"
#include "sync/crypto.h"

namespace lumaquill::sync {

// One synced field of a word ("word", "meaning" or "topic") set to a value at a clock.
struct FieldChange {
  std::string uid;
  std::string field;
  std::optional<std::string> value;  // only a topic may be null
  std::string clock;
  bool operator==(const FieldChange&) const = default;
};
struct Deletion {
  std::string uid;
  std::string clock;
  bool operator==(const Deletion&) const = default;
};
struct TopicSwitch {
  std::string topic;
  bool active = false;
  std::string clock;
  bool operator==(const TopicSwitch&) const = default;
};
// A topic exists (words name it); its switch travels as TopicSwitch.
struct TopicAdded {
  std::string topic;
  bool operator==(const TopicAdded&) const = default;
};
struct ReviewChange {
  std::string uid;
  std::string word_uid;
  std::int64_t at = 0;
  std::string grade;
  bool operator==(const ReviewChange&) const = default;
};
struct UndoChange {
  std::string uid;
  bool operator==(const UndoChange&) const = default;
};
using Change =
    std::variant<FieldChange, Deletion, TopicSwitch, TopicAdded, ReviewChange, UndoChange>;

// One numbered file of one computer's changes.
struct ChangeFile {
  std::string device;
  std::int64_t number = 0;
  std::string device_name;
  std::int64_t written_ms = 0;
  std::vector<Change> changes;
  bool operator==(const ChangeFile&) const = default;
};

// A file larger than this is refused unread.
inline constexpr std::uint64_t max_change_file_bytes = 64ULL << 20;

// "LumaQuill/devices/<device>/<8-digit number>.lqc"
std::string change_file_path(std::string_view device, std::int64_t number);

// The device id and number of a change file's path, or nullopt for anything else on the target
// (temporary and conflict files of sync engines, .DS_Store, ...).
struct ChangeFileName {
  std::string device;
  std::int64_t number = 0;
};
std::optional<ChangeFileName> parse_change_file_path(std::string_view path);

// True for 32 lower-case hex digits: device ids and word and review identities.
bool is_identity(std::string_view text);

// The file's bytes: a plain first line {"format":1,"sealed":bool}, then the zlib-compressed
// JSON lines (a header line, then a change per line), sealed when a key is given.
std::string write_change_file(const ChangeFile& file, const std::optional<Key>& key);

// Untrusted bytes from the target. Fails with "made by a newer LumaQuill (format N): update
// LumaQuill to sync", "it fails authentication" (altered, cut short, or sealed under another key),
// or "it is damaged" (anything else it does not understand). All or nothing: the changes are
// given only when every line was understood.
Result<ChangeFile> read_change_file(std::string_view bytes, const std::optional<Key>& key);

}  // namespace lumaquill::sync
