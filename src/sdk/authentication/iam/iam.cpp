#include "sdk/authentication/iam/iam.h"

#include "settings/settings.h"

namespace sdk::authentication::iam {

Config DefaultConfig() {
  Config c;
  c.ClientID = std::string(settings::kIAMClientID);
  c.ClientSecret = std::string(settings::kIAMClientSecret);
  c.UAAClientID = "cf";
  c.UAAClientSecret = "";
  return c;
}

TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<TokenOption>& options) {
  TokenRequest request(kGrantTypeRefreshToken);
  request.SetTokenParam("refresh_token", std::move(refresh_token));
  for (const TokenOption& option : options) request.WithOption(option);
  return request;
}

}  // namespace sdk::authentication::iam
