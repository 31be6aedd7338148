/*
 * Builds unsigned JWTs and checks them using nothing but the token's own contents.
 * IssueAccessToken joins two encoded JSON parts with dots; CheckAuthorization splits them again
 * and tests the shape, the algorithm and issuer, and then the expiry, stopping at the first
 * failure. The time is passed in as `now`, so neither reads a clock.
 */
#include "sandbox/token.h"

#include <cctype>
#include <nlohmann/json.hpp>

#include "base/base64.h"
#include "settings/settings.h"

namespace sandbox {

std::string Base64URLEncode(std::string_view bytes) {
  std::string text = base::Base64Encode(bytes);
  while (!text.empty() && text.back() == '=') text.pop_back();
  for (char& c : text) {
    if (c == '+') c = '-';
    if (c == '/') c = '_';
  }
  return text;
}

std::string IssueAccessToken(const Identity& user, int64_t now, int64_t ttl_seconds) {
  // ordered_json keeps the members in the order written here; plain json would sort them by key.
  nlohmann::ordered_json header = {{"alg", "none"}, {"typ", "JWT"}};
  nlohmann::ordered_json claims = {
      {"iam_id", user.IAMID},
      {"id", user.IAMID},
      {"realmid", "OrvaneID"},
      {"identifier", user.IAMID},
      {"name", user.UserName},
      {"email", user.UserEmail},
      {"sub", user.UserEmail},
      {"account", {{"valid", true}, {"bss", user.AccountID}}},
      {"iat", now},
      {"exp", now + ttl_seconds},
      {"iss", kTokenIssuer},
      {"grant_type", "urn:orvane:params:oauth:grant-type:refresh_token"},
      {"scope", "ibm openid"},
      {"client_id", std::string(settings::kIAMClientID)},
  };
  // The final dot ends the claims part and leaves the signature part empty.
  return Base64URLEncode(header.dump()) + "." + Base64URLEncode(claims.dump()) + ".";
}

base::Error CheckAuthorization(std::string_view header, int64_t now) {
  constexpr std::string_view kScheme = "bearer ";
  // A header holding the scheme alone fails here too, so the token below has at least one
  // character.
  if (header.size() <= kScheme.size()) return base::Error::New("missing bearer token");
  std::string scheme(header.substr(0, kScheme.size()));
  for (char& c : scheme) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (scheme != kScheme) return base::Error::New("authorization is not a bearer token");
  std::string_view token = header.substr(kScheme.size());

  std::size_t first = token.find('.');
  // With no first dot, `second` becomes npos as well, so the one test below catches tokens with no
  // dot and with one.
  std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos) return base::Error::New("token is not a JWT");
  auto head = base::Base64URLDecodeRaw(token.substr(0, first));
  auto body = base::Base64URLDecodeRaw(token.substr(first + 1, second - first - 1));
  if (!head || !body) return base::Error::New("token is not a JWT");
  auto header_json = nlohmann::json::parse(*head, nullptr, false);
  auto claims = nlohmann::json::parse(*body, nullptr, false);
  if (!header_json.is_object() || !claims.is_object()) {
    return base::Error::New("token is not a JWT");
  }
  if (header_json.value("alg", "") != "none" || claims.value("iss", "") != kTokenIssuer) {
    return base::Error::New("token was not issued by this IAM service");
  }
  auto exp = claims.find("exp");
  // A fractional or textual "exp" counts as missing.
  if (exp == claims.end() || !exp->is_number_integer()) {
    return base::Error::New("token has no expiry");
  }
  if (now > exp->get<int64_t>()) return base::Error::New("token expired");
  // A default-constructed Error means success.
  return {};
}

}  // namespace sandbox
