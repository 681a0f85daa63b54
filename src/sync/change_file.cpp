/*
 * Turns one device's changes into the bytes of a change file and back. Writing dumps a JSON header
 * object and one JSON array per change, joins them with newlines, compresses the text with
 * qCompress and, when a key is given, seals it; a plain JSON first line records the format and
 * whether the rest is sealed. Reading undoes these steps in reverse: it checks the first line,
 * opens the seal, unpacks, splits the lines and parses each change. Every check inside the
 * anonymous namespace throws Damaged, and only read_change_file turns that into an error, so a
 * file yields either all of its changes or none.
 */
#include "sync/change_file.h"

#include <QByteArray>
#include <algorithm>
#include <cstdio>

#include <nlohmann/json.hpp>

#include "sync/format_file.h"
#include "sync/hlc.h"

namespace lumaquill::sync {
namespace {

using Json = nlohmann::json;

// A bound on what a file may unpack to: a hostile file must not claim gigabytes.
constexpr std::uint32_t max_unpacked_bytes = 512U << 20;
constexpr std::int64_t max_seconds = 253'402'300'799;  // 9999-12-31T23:59:59Z
// Every change file sits one folder below this prefix, in a folder named by its device id.
constexpr std::string_view devices_dir = "LumaQuill/devices/";

// Thrown by the helpers below at the first thing not understood and caught only in
// read_change_file, so the parsing code needs no error plumbing.
struct Damaged {};

// Throws instead of indexing a non-array or past its end, so callers may pass any parsed value.
const Json& member(const Json& line, std::size_t index) {
  if (!line.is_array() || index >= line.size()) throw Damaged{};
  return line[index];
}

std::string text_at(const Json& line, std::size_t index) {
  const Json& value = member(line, index);
  if (!value.is_string()) throw Damaged{};
  return value.get<std::string>();
}

std::string identity_at(const Json& line, std::size_t index) {
  auto text = text_at(line, index);
  if (!is_identity(text)) throw Damaged{};
  return text;
}

std::string clock_at(const Json& line, std::size_t index) {
  auto text = text_at(line, index);
  if (!parse_stamp(text)) throw Damaged{};
  return text;
}

// The bounds are inclusive. The parser stores an integer above int64's range as unsigned, and
// reading it as int64 would wrap it to a negative number. It is therefore compared as unsigned
// first: for example, 2^63 is refused here rather than read as a large negative value.
std::int64_t integer_at(const Json& line, std::size_t index, std::int64_t low, std::int64_t high) {
  const Json& value = member(line, index);
  if (!value.is_number_integer()) throw Damaged{};
  if (value.is_number_unsigned() && value.get<std::uint64_t>() > std::uint64_t(high)) {
    throw Damaged{};
  }
  const auto number = value.get<std::int64_t>();
  if (number < low || number > high) throw Damaged{};
  return number;
}

// The first element names the kind. arity demands the exact element count, so an extra trailing
// element is as damaged as a missing one.
Change read_change(const Json& line) {
  const auto kind = text_at(line, 0);
  const auto arity = [&](std::size_t size) {
    if (line.size() != size) throw Damaged{};
  };
  if (kind == "w") {
    arity(5);
    auto field = text_at(line, 2);
    const Json& value = member(line, 3);
    // Only the topic field may be cleared with null; word and meaning must be strings.
    const bool nullable = field == "topic";
    if (field != "word" && field != "meaning" && !nullable) throw Damaged{};
    if (!value.is_string() && !(nullable && value.is_null())) throw Damaged{};
    std::optional<std::string> text;
    if (value.is_string()) text = value.get<std::string>();
    return FieldChange{identity_at(line, 1), std::move(field), std::move(text), clock_at(line, 4)};
  }
  if (kind == "d") {
    arity(3);
    return Deletion{identity_at(line, 1), clock_at(line, 2)};
  }
  if (kind == "s") {
    arity(4);
    // The switch is written as 0 or 1, so any other integer, or a JSON true or false, is damaged.
    return TopicSwitch{text_at(line, 1), integer_at(line, 2, 0, 1) == 1, clock_at(line, 3)};
  }
  if (kind == "t") {
    arity(2);
    return TopicAdded{text_at(line, 1)};
  }
  if (kind == "r") {
    arity(5);
    auto grade = text_at(line, 4);
    // The grade is kept as text, so the four accepted names are checked here.
    if (grade != "again" && grade != "hard" && grade != "good" && grade != "easy") throw Damaged{};
    return ReviewChange{identity_at(line, 1), identity_at(line, 2),
                        integer_at(line, 3, 0, max_seconds), std::move(grade)};
  }
  if (kind == "u") {
    arity(2);
    return UndoChange{identity_at(line, 1)};
  }
  throw Damaged{};
}

// The inverse of read_change: the element order of each kind here must match the indices read
// there.
Json change_line(const Change& change) {
  return std::visit(
      [](const auto& c) -> Json {
        using T = std::decay_t<decltype(c)>;
        if constexpr (std::is_same_v<T, FieldChange>) {
          return {"w", c.uid, c.field, c.value ? Json(*c.value) : Json(nullptr), c.clock};
        } else if constexpr (std::is_same_v<T, Deletion>) {
          return {"d", c.uid, c.clock};
        } else if constexpr (std::is_same_v<T, TopicSwitch>) {
          return {"s", c.topic, c.active ? 1 : 0, c.clock};
        } else if constexpr (std::is_same_v<T, TopicAdded>) {
          return {"t", c.topic};
        } else if constexpr (std::is_same_v<T, ReviewChange>) {
          return {"r", c.uid, c.word_uid, c.at, c.grade};
        } else {
          return {"u", c.uid};
        }
      },
      change);
}

// Splits at '\n'; a final line without one is not allowed (it would be a cut-off file).
std::vector<std::string_view> lines_of(std::string_view text) {
  std::vector<std::string_view> lines;
  while (!text.empty()) {
    const auto end = text.find('\n');
    // Text that does not end in a newline throws, so a file cut short mid-line is refused; an
    // empty line is kept and later fails to parse.
    if (end == std::string_view::npos) throw Damaged{};
    lines.push_back(text.substr(0, end));
    text.remove_prefix(end + 1);
  }
  return lines;
}

Json parse_line(std::string_view line) {
  // Parses without exceptions; a discarded value marks invalid JSON.
  auto parsed = Json::parse(line, nullptr, false);
  if (parsed.is_discarded()) throw Damaged{};
  return parsed;
}

// qCompress output starts with the unpacked size as four big-endian bytes. Reading that size first
// lets a claim above max_unpacked_bytes be refused before qUncompress allocates for it.
std::string unpack(std::string_view packed) {
  if (packed.size() < 4) throw Damaged{};
  const auto* size = reinterpret_cast<const unsigned char*>(packed.data());
  const std::uint32_t declared = (std::uint32_t(size[0]) << 24) | (std::uint32_t(size[1]) << 16) |
                                 (std::uint32_t(size[2]) << 8) | std::uint32_t(size[3]);
  if (declared > max_unpacked_bytes) throw Damaged{};
  const QByteArray plain =
      qUncompress(reinterpret_cast<const uchar*>(packed.data()), qsizetype(packed.size()));
  // qUncompress returns an empty array on failure, which only a declared size of zero can explain.
  // An empty body still fails in read_body for having no header line.
  if (plain.isEmpty() && declared != 0) throw Damaged{};
  return plain.toStdString();
}

ChangeFile read_body(const std::string& body) {
  const auto lines = lines_of(body);
  if (lines.empty()) throw Damaged{};
  const Json header = parse_line(lines.front());
  if (!header.is_object()) throw Damaged{};
  ChangeFile file;
  // The header's members are gathered into an array so the same checked readers apply; a missing
  // member becomes null and is refused.
  const Json fields = Json::array({header.value("device", Json()), header.value("number", Json()),
                                   header.value("name", Json()), header.value("at", Json())});
  file.device = identity_at(fields, 0);
  file.number = integer_at(fields, 1, 1, 99'999'999);
  file.device_name = text_at(fields, 2);
  // The time is in milliseconds, hence the seconds bound times 1000.
  file.written_ms = integer_at(fields, 3, 0, max_seconds * 1000);
  // lines holds at least the header line here, so the subtraction cannot wrap.
  file.changes.reserve(lines.size() - 1);
  for (std::size_t i = 1; i < lines.size(); ++i) {
    file.changes.push_back(read_change(parse_line(lines[i])));
  }
  return file;
}

}  // namespace

bool is_identity(std::string_view text) {
  return text.size() == 32 && std::all_of(text.begin(), text.end(), [](char c) {
           return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
         });
}

// The number is zero-padded to eight digits, so 42 gives 00000042.lqc. A number above 99,999,999
// gives a longer name, which parse_change_file_path refuses; read_body applies the same bound.
std::string change_file_path(std::string_view device, std::int64_t number) {
  char name[16];
  std::snprintf(name, sizeof name, "%08lld.lqc", static_cast<long long>(number));
  return std::string(devices_dir) + std::string(device) + "/" + name;
}

std::optional<ChangeFileName> parse_change_file_path(std::string_view path) {
  if (!path.starts_with(devices_dir)) return std::nullopt;
  path.remove_prefix(devices_dir.size());
  // Exactly 45 characters: the 32-character device id, a slash, eight digits and .lqc.
  if (path.size() != 32 + 1 + 8 + 4 || path[32] != '/' || !path.ends_with(".lqc")) {
    return std::nullopt;
  }
  const auto device = path.substr(0, 32);
  const auto digits = path.substr(33, 8);
  if (!is_identity(device) ||
      !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; })) {
    return std::nullopt;
  }
  const auto number = std::stoll(std::string(digits));
  // Eight digits always fit in long long, so stoll cannot throw here. Number 0 is refused, as
  // read_body refuses it.
  if (number < 1) return std::nullopt;
  return ChangeFileName{std::string(device), number};
}

std::string write_change_file(const ChangeFile& file, const std::optional<Key>& key) {
  std::string body = Json{{"device", file.device},
                          {"number", file.number},
                          {"name", file.device_name},
                          {"at", file.written_ms}}
                         .dump() +
                     "\n";
  for (const auto& change : file.changes) {
    body += change_line(change).dump();
    body += '\n';
  }
  // fromRawData wraps body without copying it; body lives until the end of this function.
  const QByteArray packed = qCompress(QByteArray::fromRawData(body.data(), qsizetype(body.size())));
  std::string payload(packed.constData(), std::size_t(packed.size()));
  const Json outer = {{"format", current_format}, {"sealed", key.has_value()}};
  // The first line stays plain so that a reader can learn the format and the sealing before it
  // needs a key.
  return outer.dump() + "\n" + (key ? seal(*key, payload) : payload);
}

Result<ChangeFile> read_change_file(std::string_view bytes, const std::optional<Key>& key) {
  const Error damaged{"it is damaged"};
  const auto end = bytes.find('\n');
  // A first line over 256 bytes is refused before it is parsed.
  if (end == std::string_view::npos || end > 256) return damaged;
  const Json outer = Json::parse(bytes.substr(0, end), nullptr, false);
  if (!outer.is_object() || !outer.contains("format") || !outer["format"].is_number_integer()) {
    return damaged;
  }
  const auto format = outer["format"].get<long long>();
  // This is checked before the other members, so a newer file gets the update message even if the
  // rest of its first line differs from what this format expects.
  if (format > current_format) return newer_format_error(format);
  const auto sealed = outer.find("sealed");
  if (format < 1 || sealed == outer.end() || !sealed->is_boolean()) return damaged;
  auto payload = bytes.substr(end + 1);
  // A plain file on an encrypted target (or the reverse) is refused: no one may slip changes in.
  if (sealed->get<bool>() != key.has_value()) return Error{"it fails authentication"};
  std::string opened;
  if (key) {
    auto plain = open_sealed(*key, payload);
    if (!plain) return plain.error();
    opened = std::move(*plain);
    // payload now views opened, which must stay alive until unpacking ends.
    payload = opened;
  }
  try {
    return read_body(unpack(payload));
  } catch (const Damaged&) {
    return damaged;
  } catch (const std::exception&) {
    return damaged;
  }
}

}  // namespace lumaquill::sync
