#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "result.h"

namespace lumaquill::sync::webdav {

// The WebDAV collection an account's URL names, and the addresses of places inside it. URLs are
// taken apart by libcurl's URL parser, never by hand.
class CollectionAddress {
 public:
  // Refuses a URL that is not https://, or http:// to a loopback host (127.0.0.1, ::1,
  // localhost), or that carries a user name, password, query or fragment.
  static Result<CollectionAddress> parse(const std::string& url);

  // The URL of a place inside the collection, each part percent-encoded; a folder's ends in '/'.
  std::string url_of(const std::vector<std::string>& parts, bool folder) const;

  // The parts, relative to the collection, of an href from a server's answer (a full URL or an
  // absolute path). Empty when it names a place outside the collection (another server, another
  // path) or the collection itself; an error when it reaches out of it ("..", an encoded '/').
  Result<std::optional<std::vector<std::string>>> parts_of(std::string_view href) const;

 private:
  std::string url_;                 // the collection, ending in '/'
  std::string origin_;              // "scheme://host:port"
  std::vector<std::string> parts_;  // the collection's own path, decoded
};

}  // namespace lumaquill::sync::webdav
