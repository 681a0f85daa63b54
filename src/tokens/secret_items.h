#pragma once

#include <string>

#include "result.h"

namespace lumaquill::tokens {

// The credential-store wrapper under TokenStore: one secret per (service, account) in the
// platform store, reached through QtKeychain with its plain-text fallback switched off.
// Blocking and callable from any thread, with or without an event loop running there; every call
// goes through one internal thread so the store sees one request at a time. Needs a
// QCoreApplication to exist; without one every call fails. Errors carry the store's description.

// The secret as text. Fails for a missing item, an unusable store, or a secret that is not
// valid UTF-8.
Result<std::string> read_secret(const std::string& service, const std::string& account);

// Creates the item or replaces its secret (stored as the UTF-8 bytes of `secret`).
Result<void> write_secret(const std::string& service, const std::string& account,
                          const std::string& secret);

// Deletes the item; a missing item is a failure like any other.
Result<void> delete_secret(const std::string& service, const std::string& account);

}  // namespace lumaquill::tokens
