// The client against a scripted server on loopback: statuses, envelopes and records.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "api/api_client.h"
#include "fake_account_server.h"

namespace lumaquill::api {
namespace {

using testing::FakeAccountServer;
using testing::ScriptedReply;

// Names the four client calls under test, so one table of cases can drive any of them.
enum class Operation { sign_in, refresh, me, app_configs };

// Scripted paths are written without the /api/v1 prefix that the recorded requests carry.
struct Route {
  const char* method;
  const char* path;
};

// Maps each operation to the route the fake server must answer. The final return only covers a
// value outside the enum, which no case uses.
Route route_of(Operation operation) {
  switch (operation) {
    case Operation::sign_in:
      return {"POST", "/users/sign-in"};
    case Operation::refresh:
      return {"POST", "/users/refresh-token"};
    case Operation::me:
      return {"GET", "/users/me"};
    case Operation::app_configs:
      return {"GET", "/app-configs"};
  }
  return {};
}

// Shows a success through render and a failure as its error text, so both outcomes compare as
// plain strings.
template <typename Value, typename Render>
std::string describe(const ApiResult<Value>& result, Render render) {
  return result ? render(result.value()) : result.error().text();
}

// The outcome of one operation as one comparable text: the decoded record or the error text.
std::string run(const ApiClient& client, Operation operation) {
  // Each operation uses fixed inputs, and SentRequest checks them in the recorded body and
  // headers.
  switch (operation) {
    case Operation::sign_in:
      return describe(client.sign_in("ada@example.com", "secret"), [](const SignInData& data) {
        return "access=" + data.access_token + " refresh=" + data.refresh_token;
      });
    case Operation::refresh:
      return describe(client.refresh("refresh-1"),
                      [](const std::string& token) { return "access=" + token; });
    case Operation::me:
      return describe(client.me("access-1"), [](const MeData& data) {
        // id is printed with dump, so a string id keeps its quotes ("u-1") and a null id prints as
        // null.
        return "id=" + data.user.id.dump() + " email=" + data.user.email +
               " role=" + data.user.role +
               " verified=" + (data.user.is_email_verified ? "true" : "false");
      });
    case Operation::app_configs:
      // The configs are shown through to_json, the same form that check_for_update emits.
      return describe(client.app_configs(),
                      [](const AppConfigs& configs) { return to_json(configs).dump(); });
  }
  return {};
}

// One fake server is started for the whole suite and reset before every test, and each test gets
// its own client.
class ApiClientTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { server = std::make_unique<FakeAccountServer>(); }
  static void TearDownTestSuite() { server.reset(); }
  void SetUp() override { server->reset(); }

  static inline std::unique_ptr<FakeAccountServer> server;
  // Members are initialised after SetUpTestSuite has run, so server is already set when base_url
  // is read.
  ApiClient client = ApiClient::create(server->base_url()).value();
};

// One scripted status and body, and the text run must turn them into; name becomes the test's name
// through operator<< and PrintToStringParamName.
struct AnswerCase {
  const char* name;
  Operation operation;
  int status;
  std::string body;
  std::string outcome;
};

std::ostream& operator<<(std::ostream& out, const AnswerCase& answer) { return out << answer.name; }

class ServerAnswer : public ApiClientTest, public ::testing::WithParamInterface<AnswerCase> {};

TEST_P(ServerAnswer, BecomesTheRecordOrTheErrorText) {
  const AnswerCase& answer = GetParam();
  const Route route = route_of(answer.operation);
  // Only the case's own route is scripted.
  server->script(route.method, route.path, ScriptedReply{answer.status, answer.body});

  EXPECT_EQ(run(client, answer.operation), answer.outcome);
  EXPECT_EQ(server->requests().size(), 1u);  // never retried
}

// The generic texts: one for a body that does not decode into the record, one for a data member
// that is null or absent.
const std::string undecodable = "DECODE_ERROR: error decoding response body";
const std::string missing_data = "DECODE_ERROR: missing data";

// Any 2xx decodes the envelope. success must be a boolean but its value is ignored, message may be
// a string, null or absent, and data must be an object holding the record. Unknown members are
// ignored, but a repeated member name within one object, even deep inside, fails decoding. Text
// after the JSON, a non-JSON body and an empty 204 body are all undecodable. A me id may be any
// JSON value, but must be present. isEmailVerified may be absent, which means false.
INSTANTIATE_TEST_SUITE_P(
    SuccessBodies, ServerAnswer,
    ::testing::Values(
        AnswerCase{
            "success_false_is_still_a_success", Operation::sign_in, 200,
            R"({"success":false,"message":"ignored","data":{"accessToken":"a","refreshToken":"r"}})",
            "access=a refresh=r"},
        AnswerCase{
            "any_2xx_with_null_message_and_unknown_members", Operation::sign_in, 201,
            R"( {"extra":[1,{"x":null}],"message":null,"data":{"refreshToken":"r","accessToken":"a","more":1},"success":true} )",
            "access=a refresh=r"},
        AnswerCase{"success_missing", Operation::sign_in, 200,
                   R"({"data":{"accessToken":"a","refreshToken":"r"}})", undecodable},
        AnswerCase{"success_as_string", Operation::sign_in, 200,
                   R"({"success":"true","data":{"accessToken":"a","refreshToken":"r"}})",
                   undecodable},
        AnswerCase{"message_as_number", Operation::sign_in, 200,
                   R"({"success":true,"message":1,"data":{"accessToken":"a","refreshToken":"r"}})",
                   undecodable},
        AnswerCase{"data_null", Operation::sign_in, 200, R"({"success":true,"data":null})",
                   missing_data},
        AnswerCase{"data_absent", Operation::refresh, 200, R"({"success":true,"message":"done"})",
                   missing_data},
        AnswerCase{"data_not_an_object", Operation::sign_in, 200, R"({"success":true,"data":"a"})",
                   undecodable},
        AnswerCase{"required_member_null", Operation::sign_in, 200,
                   R"({"success":true,"data":{"accessToken":"a","refreshToken":null}})",
                   undecodable},
        AnswerCase{
            "duplicate_envelope_member", Operation::sign_in, 200,
            R"({"success":true,"success":true,"data":{"accessToken":"a","refreshToken":"r"}})",
            undecodable},
        AnswerCase{"duplicate_record_member", Operation::refresh, 200,
                   R"({"success":true,"data":{"accessToken":"a","accessToken":"b"}})", undecodable},
        AnswerCase{
            "duplicate_member_deep_inside", Operation::me, 200,
            R"({"success":true,"data":{"user":{"id":{"k":1,"k":2},"email":"e","role":"r"}}})",
            undecodable},
        AnswerCase{"same_name_in_different_objects_is_fine", Operation::refresh, 200,
                   R"({"success":true,"data":{"accessToken":"a","x":{"accessToken":"b"}}})",
                   "access=a"},
        AnswerCase{"not_json", Operation::app_configs, 200, "ok", undecodable},
        AnswerCase{"trailing_text", Operation::refresh, 200,
                   R"({"success":true,"data":{"accessToken":"a"}} x)", undecodable},
        AnswerCase{"empty_body", Operation::app_configs, 204, "", undecodable},
        AnswerCase{"refresh_token_not_string", Operation::refresh, 200,
                   R"({"success":true,"data":{"accessToken":5}})", undecodable},
        AnswerCase{
            "me_complete", Operation::me, 200,
            R"({"success":true,"data":{"user":{"id":7,"email":"e@x","role":"admin","isEmailVerified":true}}})",
            "id=7 email=e@x role=admin verified=true"},
        AnswerCase{"me_string_id_and_verified_absent", Operation::me, 200,
                   R"({"success":true,"data":{"user":{"id":"u-1","email":"e@x","role":"user"}}})",
                   R"(id="u-1" email=e@x role=user verified=false)"},
        AnswerCase{"me_id_any_json_value", Operation::me, 200,
                   R"({"success":true,"data":{"user":{"id":null,"email":"e@x","role":"user"}}})",
                   "id=null email=e@x role=user verified=false"},
        AnswerCase{"me_id_absent", Operation::me, 200,
                   R"({"success":true,"data":{"user":{"email":"e@x","role":"user"}}})",
                   undecodable},
        AnswerCase{"me_role_absent", Operation::me, 200,
                   R"({"success":true,"data":{"user":{"id":1,"email":"e@x"}}})", undecodable},
        AnswerCase{"me_email_null", Operation::me, 200,
                   R"({"success":true,"data":{"user":{"id":1,"email":null,"role":"user"}}})",
                   undecodable},
        AnswerCase{
            "me_verified_not_boolean", Operation::me, 200,
            R"({"success":true,"data":{"user":{"id":1,"email":"e","role":"r","isEmailVerified":"yes"}}})",
            undecodable},
        AnswerCase{"me_user_absent", Operation::me, 200, R"({"success":true,"data":{}})",
                   undecodable},
        AnswerCase{
            "app_configs", Operation::app_configs, 200,
            R"({"success":true,"data":{"showNotification":false,"latestVersion":" 1.0.0 "}})",
            R"({"latestVersion":" 1.0.0 ","showNotification":false})"},
        AnswerCase{"app_configs_flag_absent", Operation::app_configs, 200,
                   R"({"success":true,"data":{"latestVersion":"1.0.0"}})", undecodable}),
    ::testing::PrintToStringParamName());

// On a failing status, sign_in gives SERVER_ERROR_<status> followed by the message when the body
// is one JSON object with a string message (white space around it is allowed and escapes are
// decoded); otherwise it gives the raw body. refresh 401 and me 401 or 404 become UNAUTHORIZED.
// Every other status of refresh, me and app_configs carries the raw body, even one holding a
// message, and invalid UTF-8 in it becomes U+FFFD.
INSTANTIATE_TEST_SUITE_P(
    Statuses, ServerAnswer,
    ::testing::Values(
        AnswerCase{"sign_in_401_json_message", Operation::sign_in, 401,
                   R"({"success":false,"message":"Wrong password"})",
                   "SERVER_ERROR_401: Wrong password"},
        AnswerCase{"sign_in_400_message_with_white_space_around", Operation::sign_in, 400,
                   " \n{\"message\":\"Bad \\u00e9mail\"}\t", "SERVER_ERROR_400: Bad \xC3\xA9mail"},
        AnswerCase{"sign_in_401_not_json", Operation::sign_in, 401, "denied",
                   "SERVER_ERROR_401: denied"},
        AnswerCase{"sign_in_401_numeric_message", Operation::sign_in, 401, R"({"message":42})",
                   R"(SERVER_ERROR_401: {"message":42})"},
        AnswerCase{"sign_in_401_null_message", Operation::sign_in, 401, R"({"message":null})",
                   R"(SERVER_ERROR_401: {"message":null})"},
        AnswerCase{"sign_in_401_no_message", Operation::sign_in, 401, R"({"error":"x"})",
                   R"(SERVER_ERROR_401: {"error":"x"})"},
        AnswerCase{"sign_in_401_message_then_more", Operation::sign_in, 401,
                   R"({"message":"a"} {})", R"(SERVER_ERROR_401: {"message":"a"} {})"},
        AnswerCase{"sign_in_500_empty", Operation::sign_in, 500, "", "SERVER_ERROR_500: "},
        AnswerCase{"refresh_401", Operation::refresh, 401, R"({"message":"expired"})",
                   "UNAUTHORIZED"},
        AnswerCase{"refresh_404_raw_body", Operation::refresh, 404, R"({"message":"gone"})",
                   R"(SERVER_ERROR_404: {"message":"gone"})"},
        AnswerCase{"refresh_500_raw_body", Operation::refresh, 500, R"({"message":"down"})",
                   R"(SERVER_ERROR_500: {"message":"down"})"},
        AnswerCase{"me_401", Operation::me, 401, R"({"message":"expired"})", "UNAUTHORIZED"},
        AnswerCase{"me_404", Operation::me, 404, "", "UNAUTHORIZED"},
        AnswerCase{"me_403_raw_body", Operation::me, 403, R"({"message":"no"})",
                   R"(SERVER_ERROR_403: {"message":"no"})"},
        AnswerCase{"app_configs_401_raw_body", Operation::app_configs, 401, R"({"message":"no"})",
                   R"(SERVER_ERROR_401: {"message":"no"})"},
        AnswerCase{"app_configs_502_several_lines", Operation::app_configs, 502, "Bad\ngateway\n",
                   "SERVER_ERROR_502: Bad\ngateway\n"},
        AnswerCase{"error_body_with_invalid_utf8", Operation::me, 500,
                   "a\xFF"
                   "b",
                   "SERVER_ERROR_500: a\xEF\xBF\xBD"
                   "b"}),
    ::testing::PrintToStringParamName());

// The one request an operation must send: its method, full path and exact body, plus the
// Content-Type and Authorization headers, where nullopt means the header must be absent.
struct RequestCase {
  const char* name;
  Operation operation;
  const char* method;
  const char* path;
  std::string body;
  std::optional<std::string> content_type;
  std::optional<std::string> authorization;
};

std::ostream& operator<<(std::ostream& out, const RequestCase& request) {
  return out << request.name;
}

class SentRequest : public ApiClientTest, public ::testing::WithParamInterface<RequestCase> {};

TEST_P(SentRequest, IsExactlyTheDocumentedOne) {
  const RequestCase& expected = GetParam();
  // No reply is scripted here; the outcome is discarded and only the recorded request is checked.
  static_cast<void>(run(client, expected.operation));

  const auto requests = server->requests();
  ASSERT_EQ(requests.size(), 1u);
  const auto& seen = requests.front();
  EXPECT_EQ(seen.method, expected.method);
  EXPECT_EQ(seen.path, expected.path);
  EXPECT_EQ(seen.body, expected.body);
  EXPECT_EQ(seen.header("Content-Type"), expected.content_type);
  EXPECT_EQ(seen.header("Authorization"), expected.authorization);
  EXPECT_EQ(seen.header("User-Agent"), std::nullopt);
}

// The two POSTs send compact JSON as application/json with no Authorization. me sends the access
// token as a Bearer header with no body, and app_configs sends neither header.
INSTANTIATE_TEST_SUITE_P(
    Operations, SentRequest,
    ::testing::Values(RequestCase{"sign_in", Operation::sign_in, "POST", "/api/v1/users/sign-in",
                                  R"({"email":"ada@example.com","password":"secret"})",
                                  "application/json", std::nullopt},
                      RequestCase{"refresh", Operation::refresh, "POST",
                                  "/api/v1/users/refresh-token", R"({"refreshToken":"refresh-1"})",
                                  "application/json", std::nullopt},
                      RequestCase{"me", Operation::me, "GET", "/api/v1/users/me", "", std::nullopt,
                                  "Bearer access-1"},
                      RequestCase{"app_configs", Operation::app_configs, "GET",
                                  "/api/v1/app-configs", "", std::nullopt, std::nullopt}),
    ::testing::PrintToStringParamName());

TEST_F(ApiClientTest, SignInSendsTheTextsAsGivenInCompactJson) {
  static_cast<void>(client.sign_in(" Ada@Example.com ", "p\"w\\ \xC3\xBC\n"));

  ASSERT_EQ(server->requests().size(), 1u);
  EXPECT_EQ(server->requests().front().body,
            "{\"email\":\" Ada@Example.com \",\"password\":\"p\\\"w\\\\ \xC3\xBC\\n\"}");
}

TEST_F(ApiClientTest, SuccessBodyCutShortIsADecodeError) {
  ScriptedReply cut_short(200, R"({"success":true,)");
  cut_short.cut_short = true;
  server->script("GET", "/app-configs", cut_short);

  const auto result = client.app_configs();

  ASSERT_FALSE(result);
  // The kind identifies the decode failure, because its text differs from the generic one.
  EXPECT_EQ(result.error().kind(), ApiError::Kind::decode);
  EXPECT_NE(result.error().text(), undecodable);  // the client's own description of the failure
}

TEST_F(ApiClientTest, ErrorBodyCutShortLeavesTheMessageEmpty) {
  ScriptedReply cut_short(401, R"({"message":"no"})");
  cut_short.cut_short = true;
  server->script("POST", "/users/sign-in", cut_short);

  const auto result = client.sign_in("a", "b");

  ASSERT_FALSE(result);
  // A cut-short error body leaves only the status prefix: neither the message nor the raw body is
  // kept.
  EXPECT_EQ(result.error().text(), "SERVER_ERROR_401: ");
}

// parse_message gives the message only when the whole body, apart from surrounding white space, is
// one JSON object with a string member named exactly message. Anything else gives nullopt,
// including a trailing comma, an array message or a differently cased name.
TEST(ParseMessage, TakesOnlyAStringMessageOfOneJsonObject) {
  EXPECT_EQ(parse_message(R"({"message":"a\"b","other":1})"), "a\"b");
  EXPECT_EQ(parse_message(" {\"message\":\"\"} \r\n"), "");
  for (const char* body : {"", "message", R"("message")", R"(["message"])", R"({"message":["a"]})",
                           R"({"message":"a"},)", R"({"Message":"a"})"}) {
    EXPECT_EQ(parse_message(body), std::nullopt) << body;
  }
}

}  // namespace
}  // namespace lumaquill::api
