/*
 * Writes and reads the target's format record: a JSON object holding the format number and either
 * null or the Argon2id settings of an encrypted target. The record also carries a key check, which
 * is a fixed text sealed under the derived key when the target is set up. unlock derives the key
 * again from a passphrase and opens that check, so a wrong passphrase is caught before any change
 * file is read.
 */
#include "sync/format_file.h"

#include <sodium.h>

#include <nlohmann/json.hpp>

namespace lumaquill::sync {
namespace {

// new_target_format seals this text into key_check, and unlock compares against it after opening.
// Changing it would make every existing encrypted target report a wrong passphrase.
constexpr std::string_view key_check_text = "LumaQuill sync key";

std::string to_hex(std::string_view bytes) {
  // sodium_bin2hex writes a terminating null, so one extra byte is allocated and then dropped.
  std::string hex(bytes.size() * 2 + 1, '\0');
  sodium_bin2hex(hex.data(), hex.size(), reinterpret_cast<const unsigned char*>(bytes.data()),
                 bytes.size());
  hex.pop_back();
  return hex;
}

std::optional<std::string> from_hex(const std::string& hex, std::size_t max_bytes) {
  // The buffer holds max_bytes, so hex that decodes to more fails in sodium_hex2bin. end must
  // reach the end of the text, so a trailing non-hex character is also refused.
  std::string bytes(max_bytes, '\0');
  std::size_t length = 0;
  const char* end = nullptr;
  if (sodium_hex2bin(reinterpret_cast<unsigned char*>(bytes.data()), bytes.size(), hex.data(),
                     hex.size(), nullptr, &length, &end) != 0 ||
      end != hex.data() + hex.size()) {
    return std::nullopt;
  }
  bytes.resize(length);
  return bytes;
}

std::optional<std::uint64_t> unsigned_member(const nlohmann::json& record, const char* name) {
  const auto found = record.find(name);
  // The parser stores non-negative integers as unsigned, so a negative or fractional value is
  // refused.
  if (found == record.end() || !found->is_number_unsigned()) return std::nullopt;
  return found->get<std::uint64_t>();
}

std::optional<std::string> text_member(const nlohmann::json& record, const char* name) {
  const auto found = record.find(name);
  if (found == record.end() || !found->is_string()) return std::nullopt;
  return found->get<std::string>();
}

}  // namespace

Error newer_format_error(long long format) {
  return Error{"made by a newer LumaQuill (format " + std::to_string(format) +
               "): update LumaQuill to sync"};
}

Result<NewFormat> new_target_format(const std::optional<std::string>& passphrase) {
  // Without a passphrase the target is plain and no key is made.
  if (!passphrase) return NewFormat{};
  NewFormat made;
  made.format.encryption = new_key_derivation();
  auto key = derive_key(*passphrase, *made.format.encryption);
  if (!key) return key.error();
  made.format.key_check = seal(*key, key_check_text);
  made.key = *key;
  return made;
}

std::string write_target_format(const TargetFormat& format) {
  // ordered_json keeps format as the first member of the written text.
  nlohmann::ordered_json record = {{"format", format.format}};
  if (format.encryption) {
    record["encryption"] = {{"kdf", "argon2id13"},
                            {"salt", to_hex(format.encryption->salt)},
                            {"ops", format.encryption->ops},
                            {"mem", format.encryption->mem},
                            {"check", to_hex(format.key_check)}};
  } else {
    record["encryption"] = nullptr;
  }
  return record.dump() + "\n";
}

Result<TargetFormat> read_target_format(std::string_view bytes) {
  const Error damaged{"LumaQuill/format.json is damaged"};
  const auto record = nlohmann::json::parse(bytes, nullptr, false);
  if (!record.is_object()) return damaged;
  const auto format = record.find("format");
  if (format == record.end() || !format->is_number_integer()) return damaged;
  const auto number = format->get<long long>();
  if (number > current_format) return newer_format_error(number);
  if (number < 1) return damaged;
  TargetFormat read;
  const auto encryption = record.find("encryption");
  // A missing encryption member and a null one both mean a plain target.
  if (encryption == record.end() || encryption->is_null()) return read;
  if (!encryption->is_object() || text_member(*encryption, "kdf") != "argon2id13") return damaged;
  const auto salt_hex = text_member(*encryption, "salt");
  const auto check_hex = text_member(*encryption, "check");
  const auto ops = unsigned_member(*encryption, "ops");
  const auto mem = unsigned_member(*encryption, "mem");
  if (!salt_hex || !check_hex || !ops || !mem) return damaged;
  auto salt = from_hex(*salt_hex, crypto_pwhash_SALTBYTES);
  auto check = from_hex(*check_hex, 256);
  // For example, 30 hex digits decode to 15 bytes; from_hex accepts them, but the size check here
  // refuses them.
  if (!salt || salt->size() != crypto_pwhash_SALTBYTES || !check) return damaged;
  read.encryption = KeyDerivation{*salt, *ops, *mem};
  read.key_check = *check;
  return read;
}

Result<std::optional<Key>> unlock(const TargetFormat& format,
                                  const std::optional<std::string>& passphrase) {
  using Unlocked = std::optional<Key>;
  if (!format.encryption) return Unlocked();
  const Error wrong{"wrong passphrase for this sync target"};
  if (!passphrase) return wrong;
  auto key = derive_key(*passphrase, *format.encryption);
  // A failure of derive_key, such as unusable settings or a lack of memory, passes through with
  // its own message.
  if (!key) return key.error();
  auto opened = open_sealed(*key, format.key_check);
  // A check that fails to open and one that opens to other text both mean the passphrase is wrong.
  if (!opened || *opened != key_check_text) return wrong;
  return Unlocked(*key);
}

}  // namespace lumaquill::sync
