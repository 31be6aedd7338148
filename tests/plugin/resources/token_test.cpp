#include "plugin/resources/token.h"

#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "sdk/authentication/iam/client.h"

namespace plugin::resources {
namespace {

using testing::MakeJWT;
using testing::NowSeconds;

TEST(ResourcesTokenStaleTest, TimeClaims) {
  // A fixed time, so the limits can be tested to the second. The claims are listed as exp, iat,
  // nbf, and 0 means the claim is absent. A token is still good in the very second it expires: exp
  // == now is not stale, exp == now - 1 is.
  const int64_t now = 1'700'000'000;
  struct Case {
    StandardClaims claims;
    bool stale;
  } cases[] = {
      {{now - 1, 0, 0}, true},                                  // expired a second ago
      {{now, 0, 0}, false},                                     // expires this very second
      {{0, 0, 0}, false},                                       // no claims at all
      {{0, now + 2, 0}, true},                                  // issued in the future (clock skew)
      {{0, now, 0}, false},    {{now + 60, 0, now + 1}, true},  // not yet valid
  };
  for (const Case& c : cases) {
    EXPECT_EQ(IsTokenStale(c.claims, now), c.stale)
        << c.claims.exp << " " << c.claims.iat << " " << c.claims.nbf;
  }
}

// A token refresher over the real IAM client, as the host wires it.
class IAMRefresher : public sdk::plugin::TokenRefresher {
 public:
  base::Result<sdk::plugin::RefreshedToken> RefreshIAM(const std::string& endpoint,
                                                       const std::string& refresh) override {
    auto config = sdk::authentication::iam::DefaultConfig();
    config.IAMEndpoint = endpoint;
    sdk::authentication::iam::Client client(config, sdk::rest::Client{});
    auto token = client.GetToken(sdk::authentication::iam::RefreshTokenRequest(refresh));
    // The service's error is handed on, so the endpoint decides what the user gets to see.
    if (!token) return base::Fail(token.error());
    return sdk::plugin::RefreshedToken{token->TokenType, token->AccessToken, token->RefreshToken};
  }
  base::Result<sdk::plugin::RefreshedToken> RefreshUAA(const std::string&,
                                                       const std::string&) override {
    // These tests use IAM tokens only; failing here would expose a refresh that took the wrong
    // way.
    return base::Fail("not used");
  }
};

// An expired stored token, a stand-in IAM token service and a stand-in catalog service.
class ResourcesTokenTest : public testing::EndpointTest {
 protected:
  // The token and the IAM address are set before MakeContext, which builds the context from them.
  void SetUp() override {
    token_ = MakeJWT({{"exp", NowSeconds() - 10}});
    iam_endpoint_ = iam_.url();
    MakeContext(std::make_shared<IAMRefresher>());
  }
  void SetIAMReply(testutil::Reply reply) {
    // The reply is also read by the server's handler, which takes the same lock.
    std::lock_guard lock(mu_);
    iam_reply_ = std::move(reply);
  }

  // The mutex and the reply are declared before iam_ because its handler uses both. Members are
  // destroyed in reverse order, so the server goes first.
  std::mutex mu_;
  testutil::Reply iam_reply_;
  testutil::LoopbackServer iam_{[this](const testutil::ReceivedRequest&) {
    std::lock_guard lock(mu_);
    return iam_reply_;
  }};
  testing::StandInService service_;
  EnvSetting cm_{env_, "KINTRA_ENDPOINT", service_.url()};
};

TEST_F(ResourcesTokenTest, ExpiredTokenIsRefreshedOnceBeforeTheRequest) {
  const std::string fresh = testing::FreshJWT();
  // The new refresh token differs from the stored "refresh-1", so the checks below can tell where
  // each one ends up.
  SetIAMReply({200, nlohmann::json{{"access_token", fresh},
                                   {"refresh_token", "refresh-2"},
                                   {"token_type", "Bearer"},
                                   {"expiration", NowSeconds() + 3600}}
                        .dump()});
  KintraEndpoint e = MakeEndpoint();
  testing::TraceCapture trace;
  auto catalogs = e.ListCatalogs();
  ASSERT_TRUE(catalogs.has_value()) << catalogs.error().message();

  auto asked = iam_.requests();
  ASSERT_EQ(asked.size(), 1u);  // the second check saw the new, fresh token
  EXPECT_EQ(asked[0].target, "/identity/token");
  EXPECT_NE(asked[0].body.find("grant_type=refresh_token"), std::string::npos);
  EXPECT_NE(asked[0].body.find("refresh_token=refresh-1"), std::string::npos);

  auto sent = service_.requests();
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].Header("Authorization"), "Bearer " + fresh);
  EXPECT_EQ(sent[0].Header("X-Auth-Refresh-Token"), "refresh-1");  // never updated
  // The endpoint keeps the new token together with its type, so later requests can use it without
  // asking again.
  EXPECT_EQ(e.AccessToken, "Bearer " + fresh);
  // Exactly one pause of a second: the new token may carry an issue time slightly ahead of the
  // local clock, and a token issued in the future counts as stale.
  EXPECT_EQ(slept_, std::vector<std::chrono::seconds>{std::chrono::seconds(1)});
  // The new refresh token is saved to the configuration, although the header above still carries
  // the old one.
  EXPECT_NE(testutil::ReadFile(dir_.Join("config.json")).find("refresh-2"), std::string::npos);

  const std::string text = trace.text();
  std::size_t at = 0;
  for (const char* line :
       {"Validating IAM token locally", "The IAM token is expired, attempting to refresh",
        "Updated IAM token successfully.",
        "Sleeping for a moment to allow token issue time to become valid",
        "Validating IAM token locally", "Request URL GET"}) {
    // Searching on from the last hit proves the order of the lines. "Validating" is listed twice,
    // and its second hit must lie after the sleep.
    at = text.find(line, at);
    ASSERT_NE(at, std::string::npos) << line << "\n" << text;
  }
}

TEST_F(ResourcesTokenTest, FailedRefreshStopsTheRequest) {
  SetIAMReply({400, R"({"errorCode":"BXNIM0407E","errorMessage":"Refresh token expired"})"});
  KintraEndpoint e = MakeEndpoint();
  testing::TraceCapture trace;
  auto direct =
      e.makeRequestWithHeaders("GET", "/api/v1-beta/catalogs", nullptr, std::nullopt, nullptr);
  ASSERT_FALSE(direct.has_value());
  // The user is told to log in again; the text of the IAM service is not part of this message.
  EXPECT_EQ(direct.error().message(), kLoginTokenExpired);
  EXPECT_EQ(e.ListCatalogs().error().message(),
            std::string("error response from server: ") + kLoginTokenExpired);
  EXPECT_TRUE(service_.requests().empty());
  // The pause belongs to a successful refresh only.
  EXPECT_TRUE(slept_.empty());
  EXPECT_NE(trace.text().find("Failed to refresh IAM token"), std::string::npos);
}

TEST_F(ResourcesTokenTest, UnreadableOrFreshTokensGoOutUnchanged) {
  const std::string stale = MakeJWT({{"exp", NowSeconds() - 10}});
  // The first token is expired, yet with its prefix in capitals it triggers no refresh. The second
  // is no JWT at all, and the third was issued five seconds ago and has no expiry.
  for (std::string stored : {"BEARER " + stale, std::string("not a token"),
                             "bearer " + MakeJWT({{"iat", NowSeconds() - 5}})}) {
    raw_token_ = stored;
    // Built anew in each round, because the context has to pick up the changed raw_token_.
    MakeContext(std::make_shared<IAMRefresher>());
    KintraEndpoint e = MakeEndpoint();
    ASSERT_TRUE(e.ListCatalogs().has_value()) << stored;
    // The header must equal the stored text, including the letter case of its prefix. The service
    // keeps requests from earlier rounds, so the last one is the one to read.
    EXPECT_EQ(service_.requests().back().Header("Authorization"), stored);
  }
  EXPECT_TRUE(iam_.requests().empty());
  EXPECT_TRUE(slept_.empty());
}

TEST_F(ResourcesTokenTest, ExpiryIsComparedWithTheCurrentSecond) {
  token_ = MakeJWT({{"exp", 1000}});
  MakeContext(std::make_shared<IAMRefresher>());  // the IAM stand-in refuses refreshes
  SetIAMReply({400, "{}"});
  KintraEndpoint e = MakeEndpoint();
  // With exp at 1000 this is the last good second, so no refresh is tried; if one were, the
  // refusal would make the call fail.
  e.clock.now = [] { return int64_t{1000}; };
  EXPECT_TRUE(e.refreshIAMTokenIfNeeded().ok());
  // One second later the token is stale, and the refused refresh turns into the login message. The
  // clock is read at each check, so it can be replaced on an existing endpoint.
  e.clock.now = [] { return int64_t{1001}; };
  EXPECT_EQ(e.refreshIAMTokenIfNeeded().message(), kLoginTokenExpired);
}

}  // namespace
}  // namespace plugin::resources
