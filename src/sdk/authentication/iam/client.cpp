/*
 * Sends token requests to the IAM service and turns its error replies into typed errors. GetToken
 * and InitiateQASPhoneFactor let the TokenRequest fill a form, FormPost wraps that form with the
 * client's credentials, and Send runs it and decodes the reply into a local record through a sink.
 * GetEndpoint skips the form and hands Send a plain GET. Failures from all three pass through
 * MapError inside Send, so the public methods only forward the error they get.
 */
#include "sdk/authentication/iam/client.h"

#include "sdk/authentication/basic_auth.h"
#include "sdk/authentication/errors.h"

namespace sdk::authentication::iam {
namespace {

// The reply of InitiateQASPhoneFactor.
struct QASReply {
  std::string authenticationToken;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("authenticationToken", &QASReply::authenticationToken));
  }
};

// Turns an IAM error reply with a known error code into a typed error; anything else is
// returned unchanged.
base::Error MapError(base::Error err) {
  const auto* reply = err.As<rest::ErrorResponse>();
  // An error that carries no HTTP reply has no body to examine, so it goes back as it came.
  if (reply == nullptr) return err;
  APIError api;
  // A body that doesn't parse, or parses without an "errorCode", keeps the original error.
  if (!json::Unmarshal(reply->Body, api).ok() || api.ErrorCode.empty()) return err;
  // The details win over the message: with "errorMessage" set and "errorDetails" empty, the
  // message becomes the description.
  std::string description = api.ErrorDetails.empty() ? api.ErrorMessage : api.ErrorDetails;
  if (api.ErrorCode == "NBNIM0400E") {
    // The code and text come from the nested requirements, not from the outer reply, so the
    // description built above is unused here.
    return base::Error::Make<ExternalAuthenticationError>(api.Requirements.ErrorCode,
                                                          api.Requirements.ErrorMessage);
  }
  if (api.ErrorCode == "NBNIM0407E") {
    return base::Error::Make<InvalidTokenError>(std::move(description));
  }
  return base::Error::Make<ServerError>(reply->StatusCode, api.ErrorCode, std::move(description));
}

}  // namespace

rest::Request Client::FormPost(const std::string& url, const rest::Values& form) const {
  rest::Request r = rest::PostRequest(url);
  r.MarkCredential();
  r.Set("Authorization", BasicAuthorization(config_.ClientID, config_.ClientSecret));
  // A name with several values becomes several fields, one for each value.
  for (const auto& [name, values] : form) {
    for (const std::string& v : values) r.Field(name, v);
  }
  return r;
}

base::Error Client::Send(const rest::Request& request, rest::Sink* result) const {
  auto response = rest_.Do(request, result, nullptr);
  if (!response) return MapError(response.error());
  return {};
}

base::Result<Token> Client::GetToken(const TokenRequest& request) const {
  rest::Values form;
  request.SetValue(form);
  // The UAA client goes along only when "uaa" is among the types: {"cloud_iam", "uaa"} sends
  // "cloud_iam,uaa" plus these two fields. They are set after SetValue, so they replace parameters
  // of the same names.
  for (const ResponseType& t : request.ResponseTypes()) {
    if (t == kResponseTypeUAA) {
      form["uaa_client_id"] = {config_.UAAClientID};
      form["uaa_client_secret"] = {config_.UAAClientSecret};
      break;
    }
  }
  // Without types SetValue has joined nothing, so the default is put in here, after it.
  if (request.ResponseTypes().empty()) form["response_type"] = {kResponseTypeIAM};

  // A configured token address is used whole; the path is appended only to IAMEndpoint.
  std::string url = config_.TokenEndpoint.empty() ? config_.IAMEndpoint + "/identity/token"
                                                  : config_.TokenEndpoint;
  Token token;
  rest::JSONSink sink(token);
  if (auto e = Send(FormPost(url, form), &sink); !e.ok()) return base::Fail(e);
  return token;
}

base::Result<std::string> Client::InitiateQASPhoneFactor(const TokenRequest& request) const {
  rest::Values form;
  request.SetValue(form);
  QASReply reply;
  rest::JSONSink sink(reply);
  // This address is built from IAMEndpoint even when TokenEndpoint is set.
  if (auto e = Send(FormPost(config_.IAMEndpoint + "/identity/initiate_qas_2fa", form), &sink);
      !e.ok()) {
    return base::Fail(e);
  }
  return reply.authenticationToken;
}

base::Result<Endpoint> Client::GetEndpoint() const {
  Endpoint endpoint;
  rest::JSONSink sink(endpoint);
  auto request =
      rest::GetRequest(config_.IAMEndpoint + "/identity/.well-known/openid-configuration");
  if (auto e = Send(request, &sink); !e.ok()) return base::Fail(e);
  return endpoint;
}

}  // namespace sdk::authentication::iam
