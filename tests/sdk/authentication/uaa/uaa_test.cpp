/*
 * Checks how a UAA refresh request is turned into form values and how a UAA token reply is read
 * from JSON.
 */
#include "sdk/authentication/uaa/uaa.h"

#include <gtest/gtest.h>

namespace sdk::authentication::uaa {
namespace {

TEST(UaaRefreshTokenRequestTest, CarriesTheTokenThenAppliesOptions) {
  TokenRequest r =
      RefreshTokenRequest("R", {[](TokenRequest& t) { t.SetTokenParam("extra", "x"); }});
  EXPECT_EQ(r.GrantType(), "refresh_token");
  // The request names no response type itself; the client adds response_type=uaa when it sends the
  // form.
  EXPECT_TRUE(r.ResponseTypes().empty());
  rest::Values form;
  r.SetValue(form);
  EXPECT_EQ(form["refresh_token"], std::vector<std::string>{"R"});
  EXPECT_EQ(form["extra"], std::vector<std::string>{"x"});
}

TEST(UaaTokenTest, ExpiresInIsReadAsSecondsSinceTheEpoch) {
  Token t;
  ASSERT_TRUE(json::Unmarshal(R"({"access_token":"A","refresh_token":"R","token_type":"bearer",
      "expires_in":1199,"scope":"cloud_controller.read"})",
                              t)
                  .ok());
  EXPECT_EQ(t.AccessToken, "A");
  EXPECT_EQ(t.RefreshToken, "R");
  EXPECT_EQ(t.TokenType, "bearer");
  // The number is an absolute time, not a lifetime: 1199 means 00:19:59 UTC on 1 January 1970.
  EXPECT_EQ(t.Expiry.Time().Unix(), 1199);
  EXPECT_EQ(t.Scope, "cloud_controller.read");
}

}  // namespace
}  // namespace sdk::authentication::uaa
