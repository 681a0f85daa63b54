/*
 * Sends WebDAV requests one at a time over a single libcurl easy handle. create initialises
 * libcurl once per process and makes the handle. send locks the session and resets the handle's
 * options. It then sets them from the Request and the stored credentials and timeouts, and runs
 * the transfer. The body flows through on_body into a Download bounded by the request's limit.
 * kind_of turns a libcurl failure, or that limit being passed, into a TransferFailure kind.
 */
#include "sync/webdav/webdav_session.h"

#include <curl/curl.h>

#include <array>
#include <new>

namespace lumaquill::sync::webdav {
namespace {

struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

// The answer's body as it arrives, refused past its bound. Runs inside curl_easy_perform and must
// not throw through C code.
struct Download {
  CURL* handle = nullptr;
  std::string body;
  std::uint64_t limit = 0;
  bool too_large = false;
};

// libcurl calls this for each chunk. Returning fewer bytes than size*count makes curl_easy_perform
// fail; kind_of reports that as too_large when the flag is set and as other otherwise, for example
// after bad_alloc.
std::size_t on_body(char* data, std::size_t size, std::size_t count, void* context) {
  auto* download = static_cast<Download*>(context);
  const std::size_t bytes = size * count;
  // An error's page is not kept, so the status, not its size, tells what went wrong.
  long status = 0;
  curl_easy_getinfo(download->handle, CURLINFO_RESPONSE_CODE, &status);
  // A non-2xx answer's bytes are reported as taken but are dropped, so a large error page neither
  // trips the limit nor gets stored.
  if (status < 200 || status >= 300) return bytes;
  // Example: with a limit of 1048576 and 1048000 bytes already held, a 1000-byte chunk makes
  // 1049000, which is over the limit, so the transfer stops. Checking before appending keeps body
  // within the limit.
  if (download->body.size() + bytes > download->limit) {
    download->too_large = true;
    return 0;  // aborts the transfer
  }
  try {
    download->body.append(data, bytes);
  } catch (const std::bad_alloc&) {
    return 0;
  }
  return bytes;
}

// The flag wins over the libcurl code, because the refused write only shows up as a generic write
// error.
TransferFailure::Kind kind_of(CURLcode status, bool too_large) {
  using Kind = TransferFailure::Kind;
  if (too_large) return Kind::too_large;
  switch (status) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_RESOLVE_PROXY:
    case CURLE_COULDNT_CONNECT:
      return Kind::unreachable;
    case CURLE_GOT_NOTHING:
    case CURLE_SEND_ERROR:
    case CURLE_RECV_ERROR:
    case CURLE_PARTIAL_FILE:
      return Kind::broken_off;
    case CURLE_OPERATION_TIMEDOUT:
      return Kind::timed_out;
    case CURLE_PEER_FAILED_VERIFICATION:
      return Kind::certificate;
    default:
      return Kind::other;
  }
}

}  // namespace

void Session::EasyDeleter::operator()(void* handle) const { curl_easy_cleanup(handle); }

Result<std::unique_ptr<Session>> Session::create(std::string user, std::string password,
                                                 Timeouts timeouts) {
  // A function-local static runs curl_global_init once, even when several threads create sessions.
  // A failure is remembered, so every later create fails too.
  static const CURLcode initialised = curl_global_init(CURL_GLOBAL_DEFAULT);
  if (initialised != CURLE_OK) return Error{"cannot initialise libcurl"};
  EasyHandle handle(curl_easy_init());
  if (!handle) return Error{"cannot create a libcurl handle"};
  return std::unique_ptr<Session>(
      new Session(std::move(handle), std::move(user), std::move(password), timeouts));
}

Session::Session(EasyHandle handle, std::string user, std::string password, Timeouts timeouts)
    : handle_(std::move(handle)),
      user_(std::move(user)),
      password_(std::move(password)),
      timeouts_(timeouts) {}

Result<Response, TransferFailure> Session::send(const Request& request) {
  const std::lock_guard lock(mutex_);
  CURL* curl = handle_.get();
  // Forgets the last request's options; the open connection stays for this one.
  curl_easy_reset(curl);

  std::vector<std::string> header_lines = request.headers;
  // Without this libcurl would hold a body back for a "100 Continue" round trip.
  header_lines.emplace_back("Expect:");
  HeaderList headers;
  for (const std::string& line : header_lines) {
    // curl_slist_append returns the list head. headers adopts the head from the first call, and
    // later calls return that same head. On failure, headers still frees the list built so far.
    curl_slist* head = curl_slist_append(headers.get(), line.c_str());
    if (head == nullptr) return TransferFailure{TransferFailure::Kind::other, "out of memory"};
    if (!headers) headers.reset(head);
  }

  Download download;
  download.handle = curl;
  download.limit = request.max_response_bytes;
  std::array<char, CURL_ERROR_SIZE> error_text{};
  CURLcode status = CURLE_OK;
  // Stops at the first option that fails, so status holds that error and the transfer is skipped.
  const auto set = [&](CURLoption option, auto value) {
    if (status == CURLE_OK) status = curl_easy_setopt(curl, option, value);
  };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_SSL_VERIFYPEER, 1L);
  set(CURLOPT_SSL_VERIFYHOST, 2L);
  set(CURLOPT_HTTPAUTH, static_cast<long>(CURLAUTH_BASIC));
  set(CURLOPT_USERNAME, user_.c_str());
  set(CURLOPT_PASSWORD, password_.c_str());
  set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeouts_.connect.count()));
  set(CURLOPT_TIMEOUT_MS, static_cast<long>(timeouts_.transfer.count()));
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_WRITEFUNCTION, &on_body);
  set(CURLOPT_WRITEDATA, &download);
  set(CURLOPT_ERRORBUFFER, error_text.data());
  // After the reset libcurl sends GET, so only other methods need naming.
  if (request.method != "GET") set(CURLOPT_CUSTOMREQUEST, request.method.c_str());
  if (request.body) {
    set(CURLOPT_POSTFIELDS, request.body->data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
  }
  if (status == CURLE_OK) status = curl_easy_perform(curl);
  if (status != CURLE_OK) {
    // Prefers the error buffer's specific message, and falls back to the code's generic text when
    // the buffer is empty.
    return TransferFailure{kind_of(status, download.too_large),
                           error_text[0] != '\0' ? std::string(error_text.data())
                                                 : std::string(curl_easy_strerror(status))};
  }
  Response response;
  curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response.status);
  response.body = std::move(download.body);
  return response;
}

}  // namespace lumaquill::sync::webdav
