/*
 * Wraps libsodium for encrypted sync targets. Argon2id derives a 32-byte key from a passphrase and
 * salt, secretstream seals and opens one message, and BLAKE2b gives a short fingerprint of bytes.
 * Every entry point first calls ready, which starts the library once per process; only derive_key
 * and open_sealed report a failed start.
 */
#include "sync/crypto.h"

#include <sodium.h>

#include <cstring>

namespace lumaquill::sync {
namespace {

// Upper limits on the Argon2id settings read from a target: at most 10 passes and 1 GiB of memory,
// so a hostile format.json cannot demand more.
constexpr std::uint64_t max_ops = 10;
constexpr std::uint64_t max_mem = 1ULL << 30;

bool ready() {
  // A function-local static runs sodium_init once, even when several threads call at the same
  // time.
  static const bool initialised = sodium_init() >= 0;
  return initialised;
}

const unsigned char* bytes_of(std::string_view text) {
  return reinterpret_cast<const unsigned char*>(text.data());
}

}  // namespace

KeyDerivation new_key_derivation() {
  (void)ready();
  std::string salt(crypto_pwhash_SALTBYTES, '\0');
  randombytes_buf(salt.data(), salt.size());
  return {salt, crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}

Result<Key> derive_key(std::string_view passphrase, const KeyDerivation& derivation) {
  if (!ready()) return Error{"the encryption library could not start"};
  // The salt must be exactly crypto_pwhash_SALTBYTES long, and both limits must lie between
  // libsodium's minimum and this file's maximum.
  if (derivation.salt.size() != crypto_pwhash_SALTBYTES ||
      derivation.ops < crypto_pwhash_OPSLIMIT_MIN || derivation.ops > max_ops ||
      derivation.mem < crypto_pwhash_MEMLIMIT_MIN || derivation.mem > max_mem) {
    return Error{"the sync target's key settings are not usable"};
  }
  Key key;
  if (crypto_pwhash(key.bytes.data(), key.bytes.size(), passphrase.data(), passphrase.size(),
                    bytes_of(derivation.salt), derivation.ops, derivation.mem,
                    crypto_pwhash_ALG_ARGON2ID13) != 0) {
    // The limits have already been checked, so a failing crypto_pwhash is taken to mean memory ran
    // out.
    return Error{"not enough memory to derive the sync key"};
  }
  return key;
}

std::int64_t fingerprint(std::string_view bytes) {
  (void)ready();
  // BLAKE2b's shortest output; its first eight bytes are the fingerprint.
  std::array<unsigned char, crypto_generichash_BYTES_MIN> digest{};
  crypto_generichash(digest.data(), digest.size(), bytes_of(bytes), bytes.size(), nullptr, 0);
  std::int64_t value = 0;
  // The eight bytes are copied as they are, so the resulting number follows the host's byte order.
  std::memcpy(&value, digest.data(), sizeof value);
  return value;
}

std::string seal(const Key& key, std::string_view plain) {
  (void)ready();
  crypto_secretstream_xchacha20poly1305_state state;
  // The output is the stream header, then the ciphertext, which is the length of the plain text
  // plus the authentication bytes.
  std::string sealed(crypto_secretstream_xchacha20poly1305_HEADERBYTES +
                         crypto_secretstream_xchacha20poly1305_ABYTES + plain.size(),
                     '\0');
  auto* out = reinterpret_cast<unsigned char*>(sealed.data());
  crypto_secretstream_xchacha20poly1305_init_push(&state, out, key.bytes.data());
  crypto_secretstream_xchacha20poly1305_push(
      &state, out + crypto_secretstream_xchacha20poly1305_HEADERBYTES, nullptr, bytes_of(plain),
      plain.size(), nullptr, 0, crypto_secretstream_xchacha20poly1305_TAG_FINAL);
  return sealed;
}

Result<std::string> open_sealed(const Key& key, std::string_view sealed) {
  const Error refused{"it fails authentication"};
  if (!ready()) return Error{"the encryption library could not start"};
  constexpr auto header = crypto_secretstream_xchacha20poly1305_HEADERBYTES;
  constexpr auto extra = crypto_secretstream_xchacha20poly1305_ABYTES;
  // Shorter input cannot hold a header and a tag, so it is refused before anything is read.
  if (sealed.size() < header + extra) return refused;
  crypto_secretstream_xchacha20poly1305_state state;
  if (crypto_secretstream_xchacha20poly1305_init_pull(&state, bytes_of(sealed),
                                                      key.bytes.data()) != 0) {
    return refused;
  }
  std::string plain(sealed.size() - header - extra, '\0');
  unsigned char tag = 0;
  if (crypto_secretstream_xchacha20poly1305_pull(
          &state, reinterpret_cast<unsigned char*>(plain.data()), nullptr, &tag,
          bytes_of(sealed) + header, sealed.size() - header, nullptr, 0) != 0 ||
      tag != crypto_secretstream_xchacha20poly1305_TAG_FINAL) {
    return refused;
  }
  return plain;
}

}  // namespace lumaquill::sync
