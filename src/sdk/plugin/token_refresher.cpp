#include "sdk/plugin/token_refresher.h"

#include "sdk/authentication/iam/client.h"
#include "sdk/authentication/iam/iam.h"
#include "sdk/authentication/uaa/client.h"
#include "sdk/authentication/uaa/uaa.h"

namespace sdk::plugin {
namespace {

class tokenRefresher : public TokenRefresher {
 public:
  base::Result<RefreshedToken> RefreshIAM(const std::string& iam_endpoint,
                                          const std::string& refresh_token) override {
    authentication::iam::Config config = authentication::iam::DefaultConfig();
    config.IAMEndpoint = iam_endpoint;
    config.TokenEndpoint = iam_endpoint + "/identity/token";
    authentication::iam::Client client(config, rest::Client{});
    auto token = client.GetToken(authentication::iam::RefreshTokenRequest(refresh_token));
    if (!token) return base::Fail(token.error());
    return RefreshedToken{token->TokenType, token->AccessToken, token->RefreshToken};
  }

  base::Result<RefreshedToken> RefreshUAA(const std::string& uaa_endpoint,
                                          const std::string& refresh_token) override {
    authentication::uaa::Config config{uaa_endpoint, "cf", ""};
    authentication::uaa::Client client(config, rest::Client{});
    auto token = client.GetToken(authentication::uaa::RefreshTokenRequest(refresh_token));
    if (!token) return base::Fail(token.error());
    return RefreshedToken{token->TokenType, token->AccessToken, token->RefreshToken};
  }
};

}  // namespace

std::shared_ptr<TokenRefresher> NewTokenRefresher() { return std::make_shared<tokenRefresher>(); }

}  // namespace sdk::plugin
