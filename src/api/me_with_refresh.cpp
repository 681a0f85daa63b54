#include <cstdio>
#include <string>

#include "api/api_client.h"
#include "tokens/token_store.h"

namespace lumaquill::api {
namespace {

bool is_rejection(const ApiError& error) { return error.kind() == ApiError::Kind::unauthorized; }

// The one line the core ever writes. The description comes from the credential store and never
// holds a token; it is kept on one line so the message stays a single line.
void report_unpersisted_access_token(std::string description) {
  for (char& c : description) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  const std::string line = "failed to persist refreshed access token: " + description + "\n";
  std::fputs(line.c_str(), stderr);
}

}  // namespace

ApiResult<MeData> ApiClient::me_with_refresh(const tokens::Tokens& tokens,
                                             const tokens::TokenStore& store) const {
  ApiResult<MeData> first = me(tokens.access_token);
  if (first || !is_rejection(first.error())) return first;

  ApiResult<std::string> refreshed = refresh(tokens.refresh_token);
  if (!refreshed) {
    if (is_rejection(refreshed.error())) store.clear();
    return refreshed.error();
  }
  // Losing the new token only costs a refresh at the next start, so the restore carries on.
  if (Result<void> persisted = store.replace_access(*refreshed); !persisted) {
    report_unpersisted_access_token(persisted.error().message);
  }
  ApiResult<MeData> second = me(*refreshed);
  if (!second && is_rejection(second.error())) store.clear();
  return second;
}

}  // namespace lumaquill::api
