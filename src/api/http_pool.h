#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "result.h"

namespace lumaquill::api {

struct HttpRequest {
  enum class Method { get, post };
  Method method = Method::get;
  std::string url;
  std::vector<std::string> headers;  // "Name: value"
  std::string body;                  // sent only with post
};

struct HttpResponse {
  std::uint16_t status = 0;
  std::string body;
  // Set when the head arrived but the body could not be read in full: the client's description.
  std::optional<std::string> body_failure;
};

// One libcurl connection pool (connections, DNS cache and TLS sessions) shared by every copy of
// the client and usable from any number of threads at once.
class HttpPool {
 public:
  // Fails only when libcurl cannot be initialised.
  static Result<std::shared_ptr<HttpPool>> create();

  HttpPool(const HttpPool&) = delete;
  HttpPool& operator=(const HttpPool&) = delete;
  ~HttpPool();

  // Sends one request and waits for the whole answer. No redirect is followed; only http and
  // https are spoken. The error is the client's description of a failure before the response head
  // was complete (no connection, TLS, sending, reading the head). Any thread; logs nothing.
  Result<HttpResponse, std::string> send(const HttpRequest& request) const;

 private:
  struct Shared;
  explicit HttpPool(std::unique_ptr<Shared> shared);
  std::unique_ptr<Shared> shared_;
};

}  // namespace lumaquill::api
