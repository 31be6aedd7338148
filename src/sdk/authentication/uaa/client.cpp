/*
 * Obtains UAA tokens and ends IAM connections over HTTP. ConnectToIAM only prepares a request and
 * leaves the exchange to GetToken, which posts the form with the client's credentials. GetToken
 * and DisconnectIAM both finish in Send, where MapError gives a failed reply its typed error.
 */
#include "sdk/authentication/uaa/client.h"

#include "sdk/authentication/basic_auth.h"
#include "sdk/authentication/errors.h"

namespace sdk::authentication::uaa {
namespace {

// Turns a UAA error reply with an error code into a typed error; anything else is returned
// unchanged.
base::Error MapError(base::Error err) {
  const auto* reply = err.As<rest::ErrorResponse>();
  if (reply == nullptr) return err;
  APIError api;
  // Only a parsed body with a non-empty "error" is translated; otherwise the caller gets the
  // original error.
  if (!json::Unmarshal(reply->Body, api).ok() || api.ErrorCode.empty()) return err;
  if (api.ErrorCode == "invalid-token") {
    return base::Error::Make<InvalidTokenError>(api.Description);
  }
  if (api.ErrorCode == "invalid_grant") {
    return base::Error::Make<InvalidGrantTypeError>(api.Description);
  }
  // Codes other than the two above keep the HTTP status and the code itself, so callers can still
  // tell them apart.
  return base::Error::Make<ServerError>(reply->StatusCode, api.ErrorCode, api.Description);
}

}  // namespace

base::Error Client::Send(const rest::Request& request, rest::Sink* result) const {
  auto response = rest_.Do(request, result, nullptr);
  if (!response) return MapError(response.error());
  return {};
}

base::Result<Token> Client::GetToken(const TokenRequest& request) const {
  rest::Values form;
  request.SetValue(form);
  // Replaces the empty value that SetValue writes when no types were chosen.
  if (request.ResponseTypes().empty()) form["response_type"] = {kResponseTypeUAA};

  rest::Request r = rest::PostRequest(config_.UAAEndpoint + "/oauth/token");
  r.MarkCredential();
  r.Set("Authorization", BasicAuthorization(config_.ClientID, config_.ClientSecret));
  r.Field("scope", "");
  for (const auto& [name, values] : form) {
    for (const std::string& v : values) r.Field(name, v);
  }
  Token token;
  rest::JSONSink sink(token);
  if (auto e = Send(r, &sink); !e.ok()) return base::Fail(e);
  return token;
}

base::Result<Token> Client::ConnectToIAM(std::string iam_token) const {
  // No response types are set, so GetToken asks for "uaa".
  TokenRequest request(kGrantTypeIAMToken);
  request.SetTokenParam("iam_token", std::move(iam_token));
  return GetToken(request);
}

base::Error Client::DisconnectIAM(std::string authorization) const {
  rest::Request r = rest::PostRequest(config_.UAAEndpoint + "/oauth/token/disconnect");
  // The caller's header value identifies the session here, in place of the client's own ID and
  // secret.
  r.Set("Authorization", std::move(authorization));
  // There is no record to fill, so the sink is null and the outcome is the returned error alone.
  return Send(r, nullptr);
}

}  // namespace sdk::authentication::uaa
