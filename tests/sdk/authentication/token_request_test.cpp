#include "sdk/authentication/token_request.h"

#include <gtest/gtest.h>

namespace sdk::authentication {
namespace {

TEST(TokenRequestTest, SetValueWritesGrantResponseTypesAndParams) {
  TokenRequest request("password");
  request.SetTokenParam("username", "u");
  request.SetTokenParam("password", "first");
  request.SetTokenParam("password", "second");
  request.SetResponseType({"cloud_iam", "uaa"});
  rest::Values form{{"grant_type", {"old"}}, {"other", {"kept"}}};
  request.SetValue(form);
  EXPECT_EQ(form, (rest::Values{{"grant_type", {"password"}},
                                {"other", {"kept"}},
                                {"password", {"second"}},
                                {"response_type", {"cloud_iam,uaa"}},
                                {"username", {"u"}}}));
}

TEST(TokenRequestTest, NoResponseTypesGiveAnEmptyResponseType) {
  rest::Values form;
  TokenRequest("refresh_token").SetValue(form);
  EXPECT_EQ(form["response_type"], std::vector<std::string>{""});
}

TEST(TokenRequestTest, OptionsChangeTheRequestInOrder) {
  TokenRequest request("refresh_token");
  request.WithOption([](TokenRequest& r) { r.SetTokenParam("p", "1"); })
      .WithOption([](TokenRequest& r) { r.SetTokenParam("p", "2"); })
      .WithOption([](TokenRequest& r) { r.SetResponseType({"uaa"}); });
  EXPECT_EQ(request.GrantType(), "refresh_token");
  EXPECT_EQ(request.ResponseTypes(), std::vector<ResponseType>{"uaa"});
  rest::Values form;
  request.SetValue(form);
  EXPECT_EQ(form["p"], std::vector<std::string>{"2"});
}

}  // namespace
}  // namespace sdk::authentication
