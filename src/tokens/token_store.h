#pragma once

#include <optional>
#include <string>

#include "result.h"

namespace lumaquill::tokens {

struct Tokens {
  std::string access_token;
  std::string refresh_token;
};

// Keeps the session tokens in the OS credential store (Secret Service on Linux, the Keychain on
// macOS) as two items: service = the application identifier, accounts "access_token" and
// "refresh_token". Stateless; every call goes to the store. Blocking: call from worker threads.
class TokenStore {
 public:
  TokenStore();                              // service = the application identifier
  explicit TokenStore(std::string service);  // tests use a service of their own

  // Both tokens, or nothing for any failure (missing item, locked store, invalid UTF-8...).
  std::optional<Tokens> load() const;
  // Writes the access item, then the refresh item; stops at the first failure with its description.
  Result<void> store(const Tokens& tokens) const;
  // Deletes both items, ignoring every failure; always tries the second.
  void clear() const;
  Result<void> replace_access(const std::string& access_token) const;

 private:
  std::string service_;
};

}  // namespace lumaquill::tokens
