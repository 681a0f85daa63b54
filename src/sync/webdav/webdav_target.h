#pragma once

#include <memory>
#include <string>

#include "result.h"
#include "sync/target.h"
#include "sync/webdav/timeouts.h"

namespace lumaquill::sync::webdav {

struct Account {
  std::string url;  // the collection that holds "LumaQuill/"
  std::string user;
  std::string password;
};

// Refuses a URL that is not https://, or http:// to a loopback host (127.0.0.1, ::1, localhost).
Result<void> check_url(const std::string& url);

// A target on a WebDAV server (PROPFIND, GET, MKCOL, PUT then MOVE), certificates verified as
// libcurl does by default. Opening contacts nobody; each call is one or a few requests, bounded
// by `timeouts`. Errors are plain sentences (401 → "the WebDAV server refused the user name or
// password"), never holding the password. The target may be used from any one thread at a time.
Result<std::unique_ptr<Target>> open_target(const Account& account, const Timeouts& timeouts = {});

}  // namespace lumaquill::sync::webdav
