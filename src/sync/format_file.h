#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "result.h"
#include "sync/crypto.h"

namespace lumaquill::sync {

// The format this program writes and reads.
inline constexpr int current_format = 1;

// "LumaQuill/format.json": written once by the first computer, never rewritten. For an encrypted
// target it holds the key derivation's salt and limits and a short text sealed under the key,
// by which a passphrase is checked before anything is applied or written.
struct TargetFormat {
  int format = current_format;
  std::optional<KeyDerivation> encryption;
  std::string key_check;  // sealed under the key; empty when not encrypted
};

inline constexpr std::string_view format_path = "LumaQuill/format.json";

// A new format record; with a passphrase, an encrypted one (a fresh salt). Blocks for the key
// derivation (a fraction of a second). The key is given back for the first cycle.
struct NewFormat {
  TargetFormat format;
  std::optional<Key> key;
};
Result<NewFormat> new_target_format(const std::optional<std::string>& passphrase);

std::string write_target_format(const TargetFormat& format);

// Untrusted bytes from the target. Fails with "LumaQuill/format.json is damaged" or, for a newer
// format, with "made by a newer LumaQuill (format N): update LumaQuill to sync".
Result<TargetFormat> read_target_format(std::string_view bytes);

// The key of an encrypted target from the passphrase; "wrong passphrase for this sync target"
// when it does not open the key check. nullopt for a target that is not encrypted.
Result<std::optional<Key>> unlock(const TargetFormat& format,
                                  const std::optional<std::string>& passphrase);

// The refusal of a file made by a newer program.
Error newer_format_error(long long format);

}  // namespace lumaquill::sync
