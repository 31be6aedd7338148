/*
 * Builds the UAA refresh request; the options run in order after the refresh token is set, so they
 * can replace it.
 */
#include "sdk/authentication/uaa/uaa.h"

namespace sdk::authentication::uaa {

TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<TokenOption>& options) {
  TokenRequest request(kGrantTypeRefreshToken);
  request.SetTokenParam("refresh_token", std::move(refresh_token));
  for (const TokenOption& option : options) request.WithOption(option);
  return request;
}

}  // namespace sdk::authentication::uaa
