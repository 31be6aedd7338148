#include "sdk/authentication/iam/iam.h"

#include <gtest/gtest.h>

#include "settings/settings.h"

namespace sdk::authentication::iam {
namespace {

TEST(IamDefaultConfigTest, NamesTheHostClientAndTheCfUaaClient) {
  Config c = DefaultConfig();
  EXPECT_EQ(c.ClientID, settings::kIAMClientID);
  EXPECT_EQ(c.ClientSecret, settings::kIAMClientSecret);
  EXPECT_EQ(c.UAAClientID, "cf");
  EXPECT_EQ(c.UAAClientSecret, "");
  EXPECT_EQ(c.IAMEndpoint, "");
  EXPECT_EQ(c.TokenEndpoint, "");
}

TEST(IamRefreshTokenRequestTest, CarriesTheTokenThenAppliesOptions) {
  TokenRequest r = RefreshTokenRequest(
      "R", {[](TokenRequest& t) { t.SetTokenParam("refresh_token", "changed"); },
            [](TokenRequest& t) { t.SetResponseType({kResponseTypeUAA}); }});
  EXPECT_EQ(r.GrantType(), "refresh_token");
  rest::Values form;
  r.SetValue(form);
  EXPECT_EQ(form["refresh_token"], std::vector<std::string>{"changed"});
  EXPECT_EQ(form["response_type"], std::vector<std::string>{"uaa"});
}

TEST(IamTokenTest, DecodesEveryMember) {
  Token t;
  ASSERT_TRUE(json::Unmarshal(R"({"access_token":"A","refresh_token":"R","token_type":"Bearer",
      "scope":"ibm","expiration":1700000000,"uaa_token":"U","uaa_refresh_token":"UR",
      "qas_user_id":9007199254740993,"qas_token":"Q"})",
                              t)
                  .ok());
  EXPECT_EQ(t.AccessToken, "A");
  EXPECT_EQ(t.RefreshToken, "R");
  EXPECT_EQ(t.TokenType, "Bearer");
  EXPECT_EQ(t.Scope, "ibm");
  EXPECT_EQ(t.Expiry.Time().Unix(), 1700000000);
  EXPECT_EQ(t.UAAToken, "U");
  EXPECT_EQ(t.UAARefreshToken, "UR");
  EXPECT_EQ(t.QASUserID, 9007199254740993);
  EXPECT_EQ(t.QASToken, "Q");
}

}  // namespace
}  // namespace sdk::authentication::iam
