/*
 * Trades a refresh token for a short-lived access token. HandleIAMToken checks method, client
 * credentials, grant type and refresh token in that order and answers at the first failure, so a
 * caller with a wrong client learns nothing about the token. The data set is only read: the same
 * refresh token is returned and stays usable.
 */
#include "sandbox/iam.h"

#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "sandbox/token.h"
#include "settings/settings.h"

namespace sandbox {
namespace {

Reply IAMError(int status, std::string_view code, std::string_view message) {
  nlohmann::ordered_json body = {{"errorCode", std::string(code)},
                                 {"errorMessage", std::string(message)}};
  return Reply{status, body.dump()};
}

}  // namespace

Reply HandleIAMToken(Exchange& ex) {
  if (ex.request.method != "POST") return MessageReply(405, "use POST");
  std::string client =
      std::string(settings::kIAMClientID) + ":" + std::string(settings::kIAMClientSecret);
  if (ex.request.Header("Authorization") != "Basic " + base::Base64Encode(client)) {
    return IAMError(401, "NBNIM0109E", "Client id or secret is invalid");
  }
  auto form = ParseQuery(ex.request.body);
  if (form["grant_type"] != "refresh_token") {
    return IAMError(400, "NBNIM0003E", "Unsupported grant type: " + form["grant_type"]);
  }
  const std::string& refresh = form["refresh_token"];
  if (refresh.empty() || refresh != ex.data.RefreshToken) {
    return IAMError(400, "NBNIM0407E", "Provided refresh token is invalid");
  }
  // Zero means no expiry. The comparison is strict: with an expiry of 1000 the token still works
  // at 1000 and is refused from 1001.
  if (ex.data.RefreshTokenExpires != 0 && ex.now > ex.data.RefreshTokenExpires) {
    return IAMError(400, "NBNIM0407E", "Provided refresh token is expired");
  }
  nlohmann::ordered_json reply = {
      {"access_token", IssueAccessToken(ex.data.User, ex.now, kIssuedTokenTTL)},
      {"refresh_token", ex.data.RefreshToken},
      {"token_type", "Bearer"},
      {"expires_in", kIssuedTokenTTL},
      {"expiration", ex.now + kIssuedTokenTTL},
      {"scope", "ibm"},
  };
  return Reply{200, reply.dump()};
}

}  // namespace sandbox
