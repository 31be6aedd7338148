/*
 * Collects the parts of an OAuth token request and writes them into a form on demand. Options run
 * as soon as they are applied, so a later one can replace what an earlier one set.
 */
#include "sdk/authentication/token_request.h"

namespace sdk::authentication {

TokenRequest::TokenRequest(sdk::authentication::GrantType grant_type)
    : grant_type_(std::move(grant_type)) {}

void TokenRequest::SetTokenParam(const std::string& name, std::string value) {
  params_[name] = {std::move(value)};
}

TokenRequest& TokenRequest::WithOption(const TokenOption& option) {
  // An empty std::function would throw when called, so it is skipped.
  if (option) option(*this);
  return *this;
}

void TokenRequest::SetValue(rest::Values& form) const {
  form["grant_type"] = {grant_type_};
  std::string joined;
  for (const ResponseType& t : response_types_) {
    if (!joined.empty()) joined.push_back(',');
    joined += t;
  }
  form["response_type"] = {joined};
  // Parameters are written last, so one named "grant_type" or "response_type" replaces the value
  // set above.
  for (const auto& [name, values] : params_) {
    // Every value sets the name, so of several values the last one remains.
    if (!values.empty()) form[name] = {values.back()};
  }
}

TokenRequest RefreshTokenRequest(std::string refresh_token,
                                 const std::vector<TokenOption>& options) {
  TokenRequest request("refresh_token");
  request.SetTokenParam("refresh_token", std::move(refresh_token));
  // Options run after the refresh token is set and can therefore override it.
  for (const TokenOption& option : options) request.WithOption(option);
  return request;
}

}  // namespace sdk::authentication
