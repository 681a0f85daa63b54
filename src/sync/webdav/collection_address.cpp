/*
 * Builds and checks WebDAV addresses with libcurl's URL API. parse checks the scheme and refuses
 * credentials, a query or a fragment. It then makes the path end in '/' and keeps three things:
 * libcurl's rendering of the URL, a lowered origin with an explicit port, and the decoded path
 * parts. url_of appends percent-encoded parts to that URL. parts_of resolves a server's href
 * against the same URL, requires the same origin with the collection's parts as a prefix, and
 * strips them. Parts taken from the URL or from an href must pass is_safe_part.
 */
#include "sync/webdav/collection_address.h"

#include <curl/curl.h>

#include <QByteArray>
#include <algorithm>
#include <memory>

#include "sync/webdav/remote_path.h"

namespace lumaquill::sync::webdav {
namespace {

// Frees the libcurl URL handle when its unique_ptr goes out of scope, including on every early
// return below.
struct UrlDeleter {
  void operator()(CURLU* handle) const { curl_url_cleanup(handle); }
};
using UrlHandle = std::unique_ptr<CURLU, UrlDeleter>;

// One part of a parsed URL, or nothing when the URL has none.
std::optional<std::string> url_part(CURLU* handle, CURLUPart part, unsigned int flags = 0) {
  char* text = nullptr;
  // Any libcurl error, including a part the URL lacks, gives nullopt. The string libcurl allocated
  // is copied and then released with curl_free.
  if (curl_url_get(handle, part, &text, flags) != CURLUE_OK) return std::nullopt;
  std::string copy(text);
  curl_free(text);
  return copy;
}

std::string lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) {
    // Only ASCII A–Z are lowered, so the result does not depend on the locale; bytes above 127
    // pass unchanged.
    return static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
  });
  return text;
}

std::string origin_of(CURLU* handle) {
  return lower(url_part(handle, CURLUPART_SCHEME).value_or("")) + "://" +
         lower(url_part(handle, CURLUPART_HOST).value_or("")) + ":" +
         url_part(handle, CURLUPART_PORT, CURLU_DEFAULT_PORT).value_or("");
}

// The decoded parts of an encoded absolute path; a trailing '/' (a folder) adds no part. Empty
// parts inside the path are kept, for the caller to refuse.
std::vector<std::string> decoded_parts(std::string_view path) {
  std::vector<std::string> parts;
  // Example: "/a/b%20c/" gives ["a", "b c"]; "/" or "" gives an empty list; "/a//b" gives ["a",
  // "", "b"]. Decoding happens after splitting, so an encoded '/' stays inside one part.
  if (path.starts_with('/')) path.remove_prefix(1);
  if (path.ends_with('/')) path.remove_suffix(1);
  if (path.empty()) return parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = path.find('/', start);
    // When no '/' remains, end is npos and substr takes the rest of the path.
    const std::string_view part = path.substr(start, end - start);
    parts.push_back(QByteArray::fromPercentEncoding(
                        QByteArray(part.data(), static_cast<qsizetype>(part.size())))
                        .toStdString());
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool is_loopback_host(const std::string& host) {
  // The host is compared as libcurl returns it and after lowering, so the IPv6 loopback is matched
  // with its brackets.
  return host == "127.0.0.1" || host == "[::1]" || host == "localhost";
}

}  // namespace

Result<CollectionAddress> CollectionAddress::parse(const std::string& url) {
  const UrlHandle handle(curl_url());
  if (!handle) return Error{"cannot parse the WebDAV URL"};
  // With flags 0, libcurl requires a scheme, so a URL written without one is refused here.
  if (curl_url_set(handle.get(), CURLUPART_URL, url.c_str(), 0) != CURLUE_OK) {
    return Error{"the WebDAV URL is not a valid address"};
  }
  const std::string scheme = lower(url_part(handle.get(), CURLUPART_SCHEME).value_or(""));
  const std::string host = lower(url_part(handle.get(), CURLUPART_HOST).value_or(""));
  if (scheme != "https" && !(scheme == "http" && is_loopback_host(host))) {
    return Error{"the WebDAV URL must start with https:// (http:// only for this computer)"};
  }
  if (url_part(handle.get(), CURLUPART_USER) || url_part(handle.get(), CURLUPART_PASSWORD)) {
    return Error{"the WebDAV URL must not hold a user name or password: use their own fields"};
  }
  if (url_part(handle.get(), CURLUPART_QUERY) || url_part(handle.get(), CURLUPART_FRAGMENT)) {
    return Error{"the WebDAV URL must not have a query (?…) or a fragment (#…)"};
  }
  CollectionAddress address;
  address.origin_ = origin_of(handle.get());
  std::string path = url_part(handle.get(), CURLUPART_PATH).value_or("/");
  if (!path.ends_with('/')) path += '/';
  address.parts_ = decoded_parts(path);
  if (!std::all_of(address.parts_.begin(), address.parts_.end(), is_safe_part)) {
    return Error{"the WebDAV URL's path has an empty or unusable part"};
  }
  // The path is written back so that url_, taken from libcurl's rendering, also ends in '/'.
  if (curl_url_set(handle.get(), CURLUPART_PATH, path.c_str(), 0) != CURLUE_OK) {
    return Error{"the WebDAV URL is not a valid address"};
  }
  address.url_ = url_part(handle.get(), CURLUPART_URL).value_or(url);
  return address;
}

std::string CollectionAddress::url_of(const std::vector<std::string>& parts, bool folder) const {
  std::string url = url_;
  for (const std::string& part : parts) {
    url += QByteArray(part.data(), static_cast<qsizetype>(part.size()))
               .toPercentEncoding()
               .toStdString();
    url += '/';
  }
  // Each part is followed by '/', and for a file the last one is dropped. Example: {"devices", "a
  // b"} gives url_ + "devices/a%20b", or "devices/a%20b/" as a folder. No parts gives url_ itself.
  if (!folder && !parts.empty()) url.pop_back();
  return url;
}

Result<std::optional<std::vector<std::string>>> CollectionAddress::parts_of(
    std::string_view href) const {
  const UrlHandle handle(curl_url());
  // url_ is parsed afresh for each href so that a relative reference resolves against the
  // collection.
  if (!handle || curl_url_set(handle.get(), CURLUPART_URL, url_.c_str(), 0) != CURLUE_OK) {
    return Error{"cannot parse the WebDAV URL"};
  }
  // Resolved against the collection, as the path stands: ".." is refused below, not folded away.
  const std::string reference(href);
  // Setting a URL on a handle that already holds one resolves it as a reference, so "/dav/x" takes
  // the collection's origin. An href to another origin gives an empty result rather than an error.
  // CURLU_ALLOW_SPACE accepts spaces in an href.
  if (curl_url_set(handle.get(), CURLUPART_URL, reference.c_str(),
                   CURLU_PATH_AS_IS | CURLU_ALLOW_SPACE) != CURLUE_OK ||
      origin_of(handle.get()) != origin_) {
    return std::optional<std::vector<std::string>>();
  }
  std::vector<std::string> parts =
      decoded_parts(url_part(handle.get(), CURLUPART_PATH).value_or("/"));
  // The href must be strictly deeper than the collection and start with its parts. Example:
  // collection ["dav"] and "/dav/LumaQuill/x" give ["LumaQuill", "x"]; "/dav/" itself or
  // "/other/x" gives an empty result.
  if (parts.size() <= parts_.size() || !std::equal(parts_.begin(), parts_.end(), parts.begin())) {
    return std::optional<std::vector<std::string>>();
  }
  parts.erase(parts.begin(), parts.begin() + static_cast<std::ptrdiff_t>(parts_.size()));
  // Only the parts past the collection's prefix are checked. PATH_AS_IS left any ".." unresolved,
  // so it reaches this check instead of being folded away.
  if (!std::all_of(parts.begin(), parts.end(), is_safe_part)) {
    return Error{"the WebDAV server named a place outside the sync folder: " + reference};
  }
  return std::optional(std::move(parts));
}

}  // namespace lumaquill::sync::webdav
