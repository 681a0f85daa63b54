#include "tokens/token_store.h"

#include <utility>

#include "build_config.h"
#include "tokens/secret_items.h"

namespace lumaquill::tokens {
namespace {
constexpr const char* access_account = "access_token";
constexpr const char* refresh_account = "refresh_token";
}  // namespace

TokenStore::TokenStore() : TokenStore(build_config::app_id) {}

TokenStore::TokenStore(std::string service) : service_(std::move(service)) {}

std::optional<Tokens> TokenStore::load() const {
  // Missing tokens and an unusable store look the same to the caller: both mean "signed out".
  Result<std::string> access = read_secret(service_, access_account);
  if (!access) return std::nullopt;
  Result<std::string> refresh = read_secret(service_, refresh_account);
  if (!refresh) return std::nullopt;
  return Tokens{std::move(access).value(), std::move(refresh).value()};
}

Result<void> TokenStore::store(const Tokens& tokens) const {
  if (Result<void> written = write_secret(service_, access_account, tokens.access_token);
      !written) {
    return written;
  }
  return write_secret(service_, refresh_account, tokens.refresh_token);
}

void TokenStore::clear() const {
  // Each delete is tried whatever the other did; a missing item is not worth reporting.
  [[maybe_unused]] const Result<void> access_deleted = delete_secret(service_, access_account);
  [[maybe_unused]] const Result<void> refresh_deleted = delete_secret(service_, refresh_account);
}

Result<void> TokenStore::replace_access(const std::string& access_token) const {
  return write_secret(service_, access_account, access_token);
}

}  // namespace lumaquill::tokens
