#pragma once
// The OAuth token request shared by the IAM and UAA clients: grant type, response types and
// parameters, written into a form when the request is sent.

#include <functional>
#include <string>
#include <vector>

#include "sdk/rest/url.h"

namespace sdk::authentication {

/// An OAuth grant type, e.g. "refresh_token".
using GrantType = std::string;
/// A response type the token service is asked for, e.g. "cloud_iam" or "uaa".
using ResponseType = std::string;

class TokenRequest;
/// Changes a token request; applied with WithOption.
using TokenOption = std::function<void(TokenRequest&)>;

/// What to exchange for a token.
class TokenRequest {
 public:
  /// A request of the given grant type with no parameters and no response types.
  explicit TokenRequest(sdk::authentication::GrantType grant_type);

  /// The grant type.
  const sdk::authentication::GrantType& GrantType() const { return grant_type_; }
  /// The response types asked for.
  const std::vector<ResponseType>& ResponseTypes() const { return response_types_; }
  /// Replaces the response types.
  void SetResponseType(std::vector<ResponseType> types) { response_types_ = std::move(types); }
  /// Sets a parameter to one value.
  void SetTokenParam(const std::string& name, std::string value);
  /// Applies one option and returns the request.
  TokenRequest& WithOption(const TokenOption& option);
  /// Writes "grant_type", "response_type" (the types joined with ",") and every parameter
  /// into `form`, replacing values already there.
  void SetValue(rest::Values& form) const;

 private:
  sdk::authentication::GrantType grant_type_;
  rest::Values params_;
  std::vector<ResponseType> response_types_;
};

/// A refresh request, the same for both token services: grant type "refresh_token" with the
/// refresh token, then the options.
TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<TokenOption>& options = {});

}  // namespace sdk::authentication
