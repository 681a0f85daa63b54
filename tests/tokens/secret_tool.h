#pragma once

#include <optional>
#include <string>

namespace lumaquill::testing {

// Direct access to the Secret Service items behind the token store, through libsecret's
// command-line tool, so tests can look past the store under test. Items are found by the
// attributes the store's items carry: server = service, user = account, type = the encoding.

// The secret of the plain-text item, or nothing when there is none.
std::optional<std::string> secret_tool_lookup(const std::string& service,
                                              const std::string& account);

// Creates or replaces an item with these raw secret bytes; type is "plaintext" or "base64".
void secret_tool_store(const std::string& service, const std::string& account,
                       const std::string& type, const std::string& secret);

}  // namespace lumaquill::testing
