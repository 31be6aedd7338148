#include "sdk/authentication/iam/client.h"

#include <gtest/gtest.h>

#include "sdk/authentication/errors.h"
#include "sdk/rest/curl_http_client.h"
#include "support/loopback_server.h"

namespace sdk::authentication::iam {
namespace {

using testutil::LoopbackServer;
using testutil::ReceivedRequest;
using testutil::Reply;

class IamClientTest : public ::testing::Test {
 protected:
  Client MakeClient(std::string token_endpoint = "") {
    Config config = DefaultConfig();
    config.IAMEndpoint = server_.url();
    config.TokenEndpoint = std::move(token_endpoint);
    return Client(config, rest::Client{&http_, {}});
  }
  const ReceivedRequest& Last() {
    received_ = server_.requests();
    return received_.back();
  }

  Reply reply_{200, R"({"access_token":"A","refresh_token":"R2","expiration":1700000000})"};
  LoopbackServer server_{[this](const ReceivedRequest&) { return reply_; }};
  rest::CurlHttpClient http_;
  std::vector<ReceivedRequest> received_;
};

TEST_F(IamClientTest, RefreshSendsTheFormWithBasicAuthorization) {
  auto token = MakeClient().GetToken(RefreshTokenRequest("R1"));
  ASSERT_TRUE(token.has_value()) << token.error().message();
  EXPECT_EQ(token->AccessToken, "A");
  EXPECT_EQ(token->RefreshToken, "R2");
  EXPECT_EQ(token->Expiry.Time().Unix(), 1700000000);

  const ReceivedRequest& r = Last();
  EXPECT_EQ(r.method, "POST");
  EXPECT_EQ(r.target, "/identity/token");
  EXPECT_EQ(r.body, "grant_type=refresh_token&refresh_token=R1&response_type=cloud_iam");
  EXPECT_EQ(r.Header("Authorization"), "Basic c3g6c3g=");
  EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(r.Header("Accept"), "application/json");
}

TEST_F(IamClientTest, UaaResponseTypeAddsTheUaaClient) {
  TokenRequest request =
      RefreshTokenRequest("R1", {[](TokenRequest& t) {
                            t.SetResponseType({kResponseTypeIAM, kResponseTypeUAA});
                          }});
  ASSERT_TRUE(MakeClient(server_.url() + "/custom/token").GetToken(request).has_value());
  const ReceivedRequest& r = Last();
  EXPECT_EQ(r.target, "/custom/token");
  EXPECT_EQ(r.body,
            "grant_type=refresh_token&refresh_token=R1&response_type=cloud_iam%2Cuaa"
            "&uaa_client_id=cf&uaa_client_secret=");
}

TEST_F(IamClientTest, TokenWithoutExpirationHasTheZeroTime) {
  reply_ = {200, R"({"access_token":"A"})"};
  auto token = MakeClient().GetToken(RefreshTokenRequest("R1"));
  ASSERT_TRUE(token.has_value());
  EXPECT_TRUE(token->Expiry.Time().IsZero());
}

TEST_F(IamClientTest, ErrorRepliesBecomeTypedErrors) {
  struct Case {
    int status;
    std::string body;
    std::string content_type;
    std::string want;
  };
  const Case cases[] = {
      {400, R"({"errorCode":"NBNIM0407E","errorMessage":"token expired"})", "application/json",
       "Invalid token: token expired"},
      {400, R"({"errorCode":"NBNIM0407E","errorMessage":"m","errorDetails":"details"})",
       "application/json", "Invalid token: details"},
      {401,
       R"({"errorCode":"NBNIM0400E","errorMessage":"ignored","requirements":{"code":"NBNIM0416E","error":"passcode needed"}})",
       "application/json",
       "External authentication failed. Error code: NBNIM0416E, message: passcode needed"},
      {503, R"({"errorCode":"NBNIM0503E","errorMessage":"busy"})", "application/json",
       "Remote server error. Status code: 503, error code: NBNIM0503E, message: busy"},
      {500, "internal failure", "text/plain",
       "Error response from server. Status code: 500; message: internal failure"},
      {400, R"({"errorMessage":"no code"})", "application/json",
       R"(Error response from server. Status code: 400; message: {"errorMessage":"no code"})"},
  };
  for (const Case& c : cases) {
    reply_ = {c.status, c.body, c.content_type};
    auto token = MakeClient().GetToken(RefreshTokenRequest("R1"));
    ASSERT_FALSE(token.has_value()) << c.body;
    EXPECT_EQ(token.error().message(), c.want);
  }

  reply_ = {400, R"({"errorCode":"NBNIM0407E","errorMessage":"m"})"};
  auto invalid = MakeClient().GetToken(RefreshTokenRequest("R1"));
  const auto* detail = invalid.error().As<InvalidTokenError>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->Description, "m");

  reply_ = {503, R"({"errorCode":"X","errorDetails":"d"})"};
  auto failed = MakeClient().GetToken(RefreshTokenRequest("R1"));
  const auto* server = failed.error().As<ServerError>();
  ASSERT_NE(server, nullptr);
  EXPECT_EQ(server->StatusCode, 503);
  EXPECT_EQ(server->ErrorCode, "X");
  EXPECT_EQ(server->Description, "d");
}

TEST_F(IamClientTest, TokenFormsNeverFollowARedirectToAnotherOrigin) {
  LoopbackServer elsewhere([](const ReceivedRequest&) {
    return Reply{200, R"({"access_token":"forged","authenticationToken":"forged"})"};
  });
  reply_ = {307, "", "text/plain", {{"Location", elsewhere.url() + "/landing"}}};
  // A grant whose fields have no credential's name is refused all the same.
  TokenRequest code("authorization_code");
  code.SetTokenParam("code", "C1");
  const std::string refusal = "\": not following the 307 redirect to \"" + elsewhere.url() +
                              "/landing\": the request carries a credential, which is never "
                              "sent to another origin";
  auto refresh = MakeClient().GetToken(RefreshTokenRequest("R1"));
  ASSERT_FALSE(refresh.has_value());
  EXPECT_EQ(refresh.error().message(), "Post \"" + server_.url() + "/identity/token" + refusal);
  auto coded = MakeClient().GetToken(code);
  ASSERT_FALSE(coded.has_value());
  EXPECT_EQ(coded.error().message(), "Post \"" + server_.url() + "/identity/token" + refusal);
  auto qas = MakeClient().InitiateQASPhoneFactor(code);
  ASSERT_FALSE(qas.has_value());
  EXPECT_EQ(qas.error().message(),
            "Post \"" + server_.url() + "/identity/initiate_qas_2fa" + refusal);
  EXPECT_TRUE(elsewhere.requests().empty());
}

TEST_F(IamClientTest, InitiateQASPhoneFactorPostsTheBareForm) {
  reply_ = {200, R"({"authenticationToken":"QAS-T"})"};
  TokenRequest request("urn:qas");
  request.SetTokenParam("user", "u");
  auto token = MakeClient().InitiateQASPhoneFactor(request);
  ASSERT_TRUE(token.has_value()) << token.error().message();
  EXPECT_EQ(*token, "QAS-T");
  const ReceivedRequest& r = Last();
  EXPECT_EQ(r.target, "/identity/initiate_qas_2fa");
  EXPECT_EQ(r.body, "grant_type=urn%3Aqas&response_type=&user=u");
  EXPECT_EQ(r.Header("Authorization"), "Basic c3g6c3g=");
}

TEST_F(IamClientTest, GetEndpointReadsTheDiscoveryRecord) {
  reply_ = {200, R"({"authorization_endpoint":"a","token_endpoint":"t","passcode_endpoint":"p"})"};
  auto endpoint = MakeClient().GetEndpoint();
  ASSERT_TRUE(endpoint.has_value()) << endpoint.error().message();
  EXPECT_EQ(endpoint->AuthURL, "a");
  EXPECT_EQ(endpoint->TokenURL, "t");
  EXPECT_EQ(endpoint->PasscodeURL, "p");
  EXPECT_EQ(Last().method, "GET");
  EXPECT_EQ(Last().target, "/identity/.well-known/openid-configuration");
}

}  // namespace
}  // namespace sdk::authentication::iam
