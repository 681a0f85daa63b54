/*
 * Turns a failed WebDAV exchange into a sentence for the user. status_error handles an HTTP status
 * the caller did not accept, and transfer_error handles a request that got no answer. Each adds
 * the status code or libcurl's detail where it helps.
 */
#include "sync/webdav/webdav_errors.h"

#include <string>

namespace lumaquill::sync::webdav {

Error status_error(long status) {
  const std::string code = "(HTTP " + std::to_string(status) + ")";
  switch (status) {
    case 401:
      return Error{"the WebDAV server refused the user name or password"};
    case 403:
      return Error{"the WebDAV server does not allow this user to use the sync folder " + code};
    case 404:
    case 409:
      return Error{"the sync folder was not found on the WebDAV server " + code};
    case 405:
      return Error{"this address is not a folder on a WebDAV server " + code};
    case 507:
      return Error{"the WebDAV server is full " + code};
    default:
      break;
  }
  // Redirects end up here because the session never follows them. For example, 301 tells the user
  // to enter the exact address.
  if (status >= 300 && status < 400) {
    return Error{"the WebDAV server sends LumaQuill to another address " + code +
                 ": enter the folder's exact address"};
  }
  // Any status from 500 up that was not matched above, such as 502, reads as a server failure.
  // 1xx, 2xx and other 4xx codes fall through to the generic sentence.
  if (status >= 500) return Error{"the WebDAV server failed " + code + "; try again later"};
  return Error{"the WebDAV server gave an unexpected answer " + code};
}

Error transfer_error(const TransferFailure& failure) {
  using Kind = TransferFailure::Kind;
  switch (failure.kind) {
    case Kind::unreachable:
      return Error{"cannot reach the WebDAV server (" + failure.detail + ")"};
    case Kind::broken_off:
      return Error{"the connection to the WebDAV server broke off (" + failure.detail + ")"};
    case Kind::timed_out:
      return Error{"the WebDAV server did not answer in time"};
    case Kind::certificate:
      return Error{"the WebDAV server's certificate could not be verified (" + failure.detail +
                   ")"};
    case Kind::too_large:
      return Error{"the WebDAV server sent more than a sync file may hold"};
    case Kind::other:
      break;
  }
  return Error{"cannot talk to the WebDAV server (" + failure.detail + ")"};
}

}  // namespace lumaquill::sync::webdav
