// What the client does below the wire format: failures before an answer, redirects, the shared
// connection pool and requests running side by side.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <future>
#include <string>
#include <thread>
#include <vector>

#include "api/api_client.h"
#include "fake_account_server.h"
#include "temp_dir.h"

namespace lumaquill::api {
namespace {

using testing::FakeAccountServer;
using testing::ScriptedReply;

std::vector<std::string> error_texts_of_every_operation(const ApiClient& client) {
  std::vector<std::string> texts;
  const auto add = [&](const auto& result) {
    texts.push_back(result ? "ok" : result.error().text());
  };
  add(client.sign_in("a", "b"));
  add(client.refresh("r"));
  add(client.me("t"));
  add(client.app_configs());
  return texts;
}

int closed_port() {
  FakeAccountServer gone;
  return gone.port();
}

TEST(ApiTransport, NoAnswerIsANetworkError) {
  FakeAccountServer plain_http;
  const std::string plain_http_host = "127.0.0.1:" + std::to_string(plain_http.port());
  const std::vector<std::string> base_urls = {
      "http://127.0.0.1:" + std::to_string(closed_port()) + "/api/v1",  // connection refused
      "https://" + plain_http_host + "/api/v1",                         // no TLS on the other side
      "ftp://" + plain_http_host + "/api/v1",  // only http and https are spoken
      "file:///etc/hostname?",
      "not a url",
  };
  for (const std::string& base_url : base_urls) {
    const auto client = ApiClient::create(base_url);
    ASSERT_TRUE(client);
    const std::vector<std::string> network_errors(4, "NETWORK_ERROR");
    EXPECT_EQ(error_texts_of_every_operation(*client), network_errors) << base_url;
  }
  EXPECT_TRUE(plain_http.requests().empty());
}

TEST(ApiTransport, AServerCertificateFromNoKnownAuthorityIsRefused) {
  const testing::TempDir folder;
  const FakeAccountServer::TlsIdentity self_signed{folder.path() / "certificate.pem",
                                                   folder.path() / "key.pem"};
  const std::string make_certificate =
      "openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:prime256v1 -nodes -days 2 -subj "
      "/CN=127.0.0.1"
      " -addext subjectAltName=IP:127.0.0.1 -keyout '" +
      self_signed.private_key.string() + "' -out '" + self_signed.certificate.string() +
      "' 2>/dev/null";
  if (std::system(make_certificate.c_str()) != 0)
    GTEST_SKIP() << "openssl cannot make a test certificate";
  FakeAccountServer server(self_signed);
  const auto client = ApiClient::create(server.base_url()).value();

  EXPECT_EQ(error_texts_of_every_operation(client), std::vector<std::string>(4, "NETWORK_ERROR"));
  EXPECT_TRUE(server.requests().empty());  // nothing was sent over the untrusted connection
}

TEST(ApiTransport, RedirectsAreNotFollowed) {
  FakeAccountServer server;
  ScriptedReply redirect(307, "moved");
  redirect.headers = {{"Location", "/api/v1/users/me"}};
  server.script("GET", "/app-configs", redirect);
  const auto client = ApiClient::create(server.base_url()).value();

  const auto result = client.app_configs();

  ASSERT_FALSE(result);
  EXPECT_EQ(result.error().text(), "SERVER_ERROR_307: moved");
  EXPECT_EQ(server.requests().size(), 1u);
}

TEST(ApiTransport, CopiesShareOneConnectionPool) {
  FakeAccountServer server;
  const auto original = ApiClient::create(server.base_url()).value();
  const ApiClient copy = original;  // NOLINT(performance-unnecessary-copy-initialization)
  const auto separate = ApiClient::create(server.base_url()).value();

  ASSERT_TRUE(original.app_configs());
  ASSERT_TRUE(copy.app_configs());
  ASSERT_TRUE(separate.app_configs());

  const auto requests = server.requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].peer_port, requests[1].peer_port);  // the copy reused the connection
  EXPECT_NE(requests[0].peer_port, requests[2].peer_port);  // a client of its own has its own pool
}

TEST(ApiTransport, ManyThreadsUseOnePoolAtOnce) {
  FakeAccountServer server;
  const auto client = ApiClient::create(server.base_url()).value();
  constexpr int threads = 4;
  constexpr int requests_per_thread = 25;

  std::vector<std::future<int>> successes;
  for (int thread = 0; thread < threads; ++thread) {
    successes.push_back(std::async(std::launch::async, [copy = client] {
      int succeeded = 0;
      for (int request = 0; request < requests_per_thread; ++request) {
        succeeded += copy.me("access-1") && copy.app_configs() ? 1 : 0;
      }
      return succeeded;
    }));
  }
  for (auto& succeeded : successes) EXPECT_EQ(succeeded.get(), requests_per_thread);
}

TEST(ApiTransport, ASlowAnswerHoldsUpNoOtherRequest) {
  auto server = std::make_unique<FakeAccountServer>();
  ScriptedReply slow_answer(200, "{}");
  slow_answer.delay = std::chrono::minutes(5);
  server->script("GET", "/users/me", slow_answer);
  const auto client = ApiClient::create(server->base_url()).value();
  auto slow = std::async(std::launch::async, [copy = client] { return copy.me("access-1").ok(); });
  while (server->requests().empty()) std::this_thread::sleep_for(std::chrono::milliseconds(5));

  EXPECT_TRUE(client.app_configs());
  EXPECT_EQ(slow.wait_for(std::chrono::seconds(0)), std::future_status::timeout);

  server.reset();  // ends the delayed answer
  static_cast<void>(slow.get());
}

}  // namespace
}  // namespace lumaquill::api
