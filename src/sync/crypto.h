#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "result.h"

namespace lumaquill::sync {

// The key of an encrypted sync target, derived from the passphrase with Argon2id.
struct Key {
  std::array<unsigned char, 32> bytes{};
};

// Argon2id's inputs as format.json keeps them.
struct KeyDerivation {
  std::string salt;  // 16 raw bytes
  std::uint64_t ops = 0;
  std::uint64_t mem = 0;
};

// A new random salt with libsodium's interactive limits, for a target set up now.
KeyDerivation new_key_derivation();

// Fails when the limits are outside what this program accepts from a target (they come from an
// untrusted file: a hostile one must not make it spend gigabytes) or memory runs out.
Result<Key> derive_key(std::string_view passphrase, const KeyDerivation& derivation);

// A 64-bit BLAKE2b digest of `bytes`: tells one file from another of the same size (not a
// defence against a forger). Any thread.
std::int64_t fingerprint(std::string_view bytes);

// `plain` encrypted and authenticated as one final message of crypto_secretstream_xchacha20poly1305
// (its header first). Any thread.
std::string seal(const Key& key, std::string_view plain);

// The plain bytes; fails when the bytes are cut short, altered or sealed under another key.
Result<std::string> open_sealed(const Key& key, std::string_view sealed);

}  // namespace lumaquill::sync
