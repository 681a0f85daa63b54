#include "api/http_pool.h"

#include <curl/curl.h>

#include <array>
#include <mutex>
#include <new>
#include <string_view>

#include "api/ca_certificates.h"

namespace lumaquill::api {
namespace {

// Bounds that only a dead peer reaches: a connection (TCP and TLS) that takes half a minute, or an
// answer during which not a single byte arrives for two minutes. A slow but working server never
// hits them, and a hung connection cannot pin a task for good.
constexpr long connect_timeout_ms = 30'000;
constexpr long stall_limit_bytes_per_second = 1;
constexpr long stall_time_seconds = 120;

struct EasyDeleter {
  void operator()(CURL* handle) const { curl_easy_cleanup(handle); }
};
struct HeaderListDeleter {
  void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};
using EasyHandle = std::unique_ptr<CURL, EasyDeleter>;
using HeaderList = std::unique_ptr<curl_slist, HeaderListDeleter>;

CURLcode initialise_curl_once() {
  static const CURLcode status = curl_global_init(CURL_GLOBAL_DEFAULT);
  return status;
}

// What the callbacks of one transfer fill in. They run inside curl_easy_perform on the calling
// thread and must not throw through C code.
struct Transfer {
  CURL* handle = nullptr;
  std::string body;
  bool head_complete = false;
};

std::size_t on_body(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  try {
    transfer->body.append(data, size * count);
  } catch (const std::bad_alloc&) {
    return 0;  // aborts the transfer with a write error
  }
  return size * count;
}

std::size_t on_header(char* data, std::size_t size, std::size_t count, void* context) {
  auto* transfer = static_cast<Transfer*>(context);
  const std::string_view line(data, size * count);
  if (line == "\r\n" || line == "\n") {
    long status = 0;
    curl_easy_getinfo(transfer->handle, CURLINFO_RESPONSE_CODE, &status);
    // An interim 1xx head is followed by the real one.
    if (status >= 200) transfer->head_complete = true;
  }
  return size * count;
}

// Applies options in order and keeps the first failure.
class Options {
 public:
  explicit Options(CURL* handle) : handle_(handle) {}

  template <typename Value>
  Options& set(CURLoption option, Value value) {
    if (status_ == CURLE_OK) status_ = curl_easy_setopt(handle_, option, value);
    return *this;
  }
  CURLcode status() const { return status_; }

 private:
  CURL* handle_;
  CURLcode status_ = CURLE_OK;
};

}  // namespace

struct HttpPool::Shared {
  CURLSH* handle = nullptr;
  std::array<std::mutex, CURL_LOCK_DATA_LAST> locks;

  static void lock(CURL*, curl_lock_data data, curl_lock_access, void* context) {
    static_cast<Shared*>(context)->locks.at(data).lock();
  }
  static void unlock(CURL*, curl_lock_data data, void* context) {
    static_cast<Shared*>(context)->locks.at(data).unlock();
  }
};

Result<std::shared_ptr<HttpPool>> HttpPool::create() {
  if (const CURLcode status = initialise_curl_once(); status != CURLE_OK) {
    return Error{std::string("cannot initialise libcurl: ") + curl_easy_strerror(status)};
  }
  auto shared = std::make_unique<Shared>();
  shared->handle = curl_share_init();
  if (shared->handle == nullptr) return Error{"cannot create a libcurl share handle"};
  // The pool owns the handle from here on, so every early return below releases it.
  std::shared_ptr<HttpPool> pool(new HttpPool(std::move(shared)));
  CURLSH* share = pool->shared_->handle;
  CURLSHcode status = curl_share_setopt(share, CURLSHOPT_LOCKFUNC, &Shared::lock);
  if (status == CURLSHE_OK)
    status = curl_share_setopt(share, CURLSHOPT_UNLOCKFUNC, &Shared::unlock);
  if (status == CURLSHE_OK)
    status = curl_share_setopt(share, CURLSHOPT_USERDATA, pool->shared_.get());
  for (const curl_lock_data data :
       {CURL_LOCK_DATA_CONNECT, CURL_LOCK_DATA_DNS, CURL_LOCK_DATA_SSL_SESSION}) {
    if (status == CURLSHE_OK) status = curl_share_setopt(share, CURLSHOPT_SHARE, data);
  }
  if (status != CURLSHE_OK) {
    return Error{std::string("cannot set up the libcurl share handle: ") +
                 curl_share_strerror(status)};
  }
  return pool;
}

HttpPool::HttpPool(std::unique_ptr<Shared> shared) : shared_(std::move(shared)) {}

HttpPool::~HttpPool() { curl_share_cleanup(shared_->handle); }

Result<HttpResponse, std::string> HttpPool::send(const HttpRequest& request) const {
  const EasyHandle handle(curl_easy_init());
  if (!handle) return std::string("cannot create a libcurl handle");

  std::vector<std::string> header_lines = request.headers;
  // Without this libcurl would hold larger bodies back for a "100 Continue" round trip.
  if (request.method == HttpRequest::Method::post) header_lines.emplace_back("Expect:");
  HeaderList headers;
  for (const std::string& line : header_lines) {
    // Appending returns the head of the list, which stays the same after the first entry.
    curl_slist* head = curl_slist_append(headers.get(), line.c_str());
    if (head == nullptr) return std::string("cannot build the request headers");
    if (!headers) headers.reset(head);
  }

  const std::string& certificates = ca_certificates_pem();
  curl_blob certificate_blob{const_cast<char*>(certificates.data()), certificates.size(),
                             CURL_BLOB_NOCOPY};

  Transfer transfer;
  transfer.handle = handle.get();
  std::array<char, CURL_ERROR_SIZE> error_text{};

  Options options(handle.get());
  options.set(CURLOPT_URL, request.url.c_str())
      .set(CURLOPT_SHARE, shared_->handle)
      .set(CURLOPT_NOSIGNAL, 1L)
      .set(CURLOPT_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https")
      .set(CURLOPT_FOLLOWLOCATION, 0L)
      // Only the built-in authorities: no system file or directory is consulted.
      .set(CURLOPT_CAINFO, static_cast<const char*>(nullptr))
      .set(CURLOPT_CAPATH, static_cast<const char*>(nullptr))
      .set(CURLOPT_CAINFO_BLOB, &certificate_blob)
      .set(CURLOPT_SSL_VERIFYPEER, 1L)
      .set(CURLOPT_SSL_VERIFYHOST, 2L)
      .set(CURLOPT_CONNECTTIMEOUT_MS, connect_timeout_ms)
      .set(CURLOPT_LOW_SPEED_LIMIT, stall_limit_bytes_per_second)
      .set(CURLOPT_LOW_SPEED_TIME, stall_time_seconds)
      .set(CURLOPT_HTTPHEADER, headers.get())
      .set(CURLOPT_WRITEFUNCTION, &on_body)
      .set(CURLOPT_WRITEDATA, &transfer)
      .set(CURLOPT_HEADERFUNCTION, &on_header)
      .set(CURLOPT_HEADERDATA, &transfer)
      .set(CURLOPT_ERRORBUFFER, error_text.data());
  if (request.method == HttpRequest::Method::post) {
    options.set(CURLOPT_POST, 1L)
        .set(CURLOPT_POSTFIELDS, request.body.data())
        .set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
  }
  if (options.status() != CURLE_OK) {
    return std::string("cannot configure the request: ") + curl_easy_strerror(options.status());
  }

  const CURLcode status = curl_easy_perform(handle.get());
  const std::string description = error_text[0] != '\0' ? std::string(error_text.data())
                                                        : std::string(curl_easy_strerror(status));
  if (status != CURLE_OK && !transfer.head_complete) return description;

  long code = 0;
  curl_easy_getinfo(handle.get(), CURLINFO_RESPONSE_CODE, &code);
  HttpResponse response;
  response.status = static_cast<std::uint16_t>(code);
  response.body = std::move(transfer.body);
  if (status != CURLE_OK) response.body_failure = description;
  return response;
}

}  // namespace lumaquill::api
