/*
 * Checks the UAA client against an HTTP server on the loopback interface, so the assertions are
 * about the request that was really sent and about errors built from real replies. A test picks
 * the reply, makes a client, calls it, then looks at the result and at the last request the server
 * recorded. The reply has to be in place before the call, because the server reads it when a
 * request arrives.
 */
#include "sdk/authentication/uaa/client.h"

#include <gtest/gtest.h>

#include "sdk/authentication/errors.h"
#include "sdk/rest/curl_http_client.h"
#include "support/loopback_server.h"

namespace sdk::authentication::uaa {
namespace {

using testutil::LoopbackServer;
using testutil::ReceivedRequest;
using testutil::Reply;

// The server's handler captures this and reads reply_ on each request, so reply_ is declared
// before server_ and is destroyed after it. Clients from MakeClient() hold a pointer to http_ and
// must not outlive the fixture.
class UaaClientTest : public ::testing::Test {
 protected:
  Client MakeClient() { return Client(Config{server_.url(), "cf", ""}, rest::Client{&http_, {}}); }
  // Call this only after a request has arrived: back() needs a non-empty container.
  ReceivedRequest Last() const { return server_.requests().back(); }

  Reply reply_{200, R"({"access_token":"A","refresh_token":"R2","expires_in":1199})"};
  LoopbackServer server_{[this](const ReceivedRequest&) { return reply_; }};
  rest::CurlHttpClient http_;
};

TEST_F(UaaClientTest, RefreshSendsEmptyScopeAndUaaResponseType) {
  auto token = MakeClient().GetToken(RefreshTokenRequest("R1"));
  ASSERT_TRUE(token.has_value()) << token.error().message();
  EXPECT_EQ(token->AccessToken, "A");
  EXPECT_EQ(token->Expiry.Time().Unix(), 1199);

  ReceivedRequest r = Last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/oauth/token");
  EXPECT_EQ(r.body, "grant_type=refresh_token&refresh_token=R1&response_type=uaa&scope=");
  EXPECT_EQ(r.Header("Authorization"), "Basic Y2Y6");
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(UaaClientTest, ConnectToIAMExchangesTheIamToken) {
  ASSERT_TRUE(MakeClient().ConnectToIAM("Bearer iam").has_value());
  // Form encoding turns the space in "Bearer iam" into a plus sign.
  EXPECT_EQ(Last().body, "grant_type=iam_token&iam_token=Bearer+iam&response_type=uaa&scope=");
}

TEST_F(UaaClientTest, TokenFormsNeverFollowARedirectToAnotherOrigin) {
  LoopbackServer elsewhere([](const ReceivedRequest&) {
    return Reply{200, R"({"access_token":"forged"})"};
  });
  // A 308 asks the caller to repeat the same method and body at the new address, so following it
  // would hand the token form to the second server. That server listens on its own port, which
  // makes it another origin.
  reply_ = {308, "", "text/plain", {{"Location", elsewhere.url() + "/oauth/token"}}};
  // A grant whose fields have no credential's name is refused all the same.
  TokenRequest code("authorization_code");
  code.SetTokenParam("code", "C1");
  for (const TokenRequest& request : {RefreshTokenRequest("R1"), code}) {
    SCOPED_TRACE(request.GrantType());
    auto token = MakeClient().GetToken(request);
    ASSERT_FALSE(token.has_value());
    EXPECT_EQ(token.error().message(),
              "Post \"" + server_.url() + "/oauth/token\": not following the 308 redirect to \"" +
                  elsewhere.url() +
                  "/oauth/token\": the request carries a credential, which is never sent to "
                  "another origin");
  }
  // The error alone would not prove that nothing was sent; the second server's empty request list
  // does.
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(UaaClientTest, DisconnectIAMPostsTheAuthorizationWithoutBody) {
  // An empty body with status 200 has to count as success here, with no attempt to demand a JSON
  // document.
  reply_ = {200, ""};
  EXPECT_TRUE(MakeClient().DisconnectIAM("bearer uaa-token").ok());
  ReceivedRequest r = Last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/oauth/token/disconnect");
  EXPECT_EQ(r.Header("Authorization"), "bearer uaa-token");
  EXPECT_EQ(r.body, "");
}

TEST_F(UaaClientTest, ErrorRepliesBecomeTypedErrors) {
  // The first three replies carry a JSON error, whose code picks the wording. The 502 reply is
  // HTML, so the message falls back to the status code and the raw body.
  const std::pair<Reply, std::string> cases[] = {
      {{401, R"({"error":"invalid-token","error_description":"expired"})"},
       "Invalid token: expired"},
      {{400, R"({"error":"invalid_grant","error_description":"bad refresh"})"},
       "Invalid grant type: bad refresh"},
      {{500, R"({"error":"server_error","error_description":"oops"})"},
       "Remote server error. Status code: 500, error code: server_error, message: oops"},
      {{502, "<html>gateway</html>", "text/html"},
       "Error response from server. Status code: 502; message: <html>gateway</html>"},
  };
  for (const auto& [reply, want] : cases) {
    reply_ = reply;
    auto token = MakeClient().GetToken(RefreshTokenRequest("R1"));
    ASSERT_FALSE(token.has_value()) << reply.body;
    EXPECT_EQ(token.error().message(), want);
  }
  reply_ = {400, R"({"error":"invalid_grant","error_description":"d"})"};
  // As() gives null when the error is of another type, so this shows that DisconnectIAM maps error
  // replies to the same types as GetToken.
  EXPECT_NE(MakeClient().DisconnectIAM("x").As<InvalidGrantTypeError>(), nullptr);
}

}  // namespace
}  // namespace sdk::authentication::uaa
