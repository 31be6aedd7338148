#include "sdk/plugin/token_refresher.h"

#include <gtest/gtest.h>

#include "sdk/i18n/i18n.h"
#include "support/loopback_server.h"
#include "support/test_util.h"

namespace sdk::plugin {
namespace {

class TokenRefresherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::i18n::Init();
    testutil::WriteFile(
        home_.Join("config.json"),
        R"({"SDKVersion":"0.3.0","IAMEndpoint":")" + iam_.url() +
            R"(","IAMToken":"Bearer old","IAMRefreshToken":"r-old","FutureKey":1})");
  }
  std::unique_ptr<PluginContext> Context() {
    return InitPluginContext("zendel", env_, NewTokenRefresher());
  }

  testutil::TempDir home_;
  base::MapEnvironment env_{{"SKYCTL_CONFIG_HOME", home_.path().string()}};
  testutil::Reply reply_{200,
                         R"({"access_token":"new","refresh_token":"r-new","token_type":"Bearer",
                                   "expiration":1700000000})"};
  testutil::LoopbackServer iam_{[this](const testutil::ReceivedRequest&) { return reply_; }};
};

TEST_F(TokenRefresherTest, RefreshAsksIAMAndStoresThePairKeepingUnknownKeys) {
  auto token = Context()->RefreshIAMToken();
  ASSERT_TRUE(token.has_value()) << token.error().message();
  EXPECT_EQ(*token, "Bearer new");
  ASSERT_EQ(iam_.requests().size(), 1u);
  const auto request = iam_.requests()[0];
  EXPECT_EQ(request.method, "POST");
  EXPECT_EQ(request.target, "/identity/token");
  EXPECT_EQ(request.body, "grant_type=refresh_token&refresh_token=r-old&response_type=cloud_iam");
  EXPECT_EQ(request.Header("Authorization"), "Basic c3g6c3g=");

  std::string stored = testutil::ReadFile(home_.Join("config.json"));
  EXPECT_NE(stored.find(R"("IAMToken": "Bearer new")"), std::string::npos) << stored;
  EXPECT_NE(stored.find(R"("IAMRefreshToken": "r-new")"), std::string::npos);
  EXPECT_NE(stored.find(R"("FutureKey": 1)"), std::string::npos);
  // A later process sees the new pair.
  EXPECT_EQ(Context()->IAMToken(), "Bearer new");
}

TEST_F(TokenRefresherTest, FailedRefreshLeavesTheStoredTokens) {
  reply_ = {400, R"({"errorCode":"NBNIM0407E","errorMessage":"refresh token expired"})"};
  std::string before = testutil::ReadFile(home_.Join("config.json"));
  auto token = Context()->RefreshIAMToken();
  ASSERT_FALSE(token.has_value());
  EXPECT_EQ(token.error().message(), "Invalid token: refresh token expired");
  EXPECT_EQ(testutil::ReadFile(home_.Join("config.json")), before);
}

TEST_F(TokenRefresherTest, ReplyWithoutAUsableTokenIsAnErrorAndStoresNothing) {
  struct Case {
    const char* label;
    std::string body;
    const char* error;
  } cases[] = {
      {"no access token", R"({"refresh_token":"r-new","token_type":"Bearer"})", "access token"},
      {"empty access token", R"({"access_token":"","refresh_token":"r-new","token_type":"Bearer"})",
       "access token"},
      {"blank access token",
       R"({"access_token":"   ","refresh_token":"r-new","token_type":"Bearer"})", "access token"},
      {"access token with CR LF",
       R"({"access_token":"new\r\nX-Injected: 1","refresh_token":"r-new","token_type":"Bearer"})",
       "access token"},
      {"access token with a control character",
       R"({"access_token":"new\u0001","refresh_token":"r-new","token_type":"Bearer"})",
       "access token"},
      {"access token with DEL",
       R"({"access_token":"new\u007f","refresh_token":"r-new","token_type":"Bearer"})",
       "access token"},
      {"no token type", R"({"access_token":"new","refresh_token":"r-new"})", "token type"},
      {"token type with LF",
       R"({"access_token":"new","refresh_token":"r-new","token_type":"Bearer\n"})", "token type"},
      {"refresh token with a tab",
       R"({"access_token":"new","refresh_token":"r\tnew","token_type":"Bearer"})", "refresh token"},
      {"blank refresh token", R"({"access_token":"new","refresh_token":" ","token_type":"Bearer"})",
       "refresh token"},
  };
  const std::string before = testutil::ReadFile(home_.Join("config.json"));
  auto refresher = NewTokenRefresher();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    reply_ = {200, c.body};
    auto iam = refresher->RefreshIAM(iam_.url(), "r-old");
    ASSERT_FALSE(iam.has_value());
    EXPECT_NE(iam.error().message().find(c.error), std::string::npos) << iam.error().message();
    auto uaa = refresher->RefreshUAA(iam_.url(), "r-old");
    ASSERT_FALSE(uaa.has_value());
    EXPECT_NE(uaa.error().message().find(c.error), std::string::npos) << uaa.error().message();
    // Through the context: the stored pair stays, byte for byte.
    ASSERT_FALSE(Context()->RefreshIAMToken().has_value());
    EXPECT_EQ(testutil::ReadFile(home_.Join("config.json")), before);
  }
}

TEST_F(TokenRefresherTest, ReplyWithoutARefreshTokenKeepsTheOneSent) {
  reply_ = {200, R"({"access_token":"new","token_type":"Bearer"})"};
  auto token = Context()->RefreshIAMToken();
  ASSERT_TRUE(token.has_value()) << token.error().message();
  EXPECT_EQ(*token, "Bearer new");
  auto context = Context();
  EXPECT_EQ(context->IAMToken(), "Bearer new");
  EXPECT_EQ(context->IAMRefreshToken(), "r-old");
}

}  // namespace
}  // namespace sdk::plugin
