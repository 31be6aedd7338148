#include "sdk/configuration/token_info.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "base/base64.h"

namespace sdk::configuration {
namespace {

// The expiry claim, read apart from the others because it becomes a point in time.
struct ExpiryClaim {
  std::optional<int64_t> Exp;
  static constexpr auto JsonFields() { return std::make_tuple(json::M("exp", &ExpiryClaim::Exp)); }
};

// Puts back the "=" padding that JWTs leave out.
std::string restorePadding(std::string_view part) {
  std::string s(part);
  switch (s.size() % 4) {
    case 2:
      s += "==";
      break;
    case 3:
      s += "=";
      break;
  }
  return s;
}

// Decodes the payload of `token` into `claims` and its expiry; false when anything fails.
template <class Claims>
bool decodeAccessToken(const std::string& token, Claims& claims) {
  std::vector<std::string_view> parts;
  std::string_view rest = token;
  for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos;) {
    parts.push_back(rest.substr(0, dot));
    rest.remove_prefix(dot + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 3) return false;
  auto payload = base::Base64Decode(restorePadding(parts[1]));
  // Tokens are encoded with the URL alphabet; a payload holding "-" or "_" is read with it.
  if (!payload) payload = base::Base64URLDecodeRaw(parts[1]);
  if (!payload) return false;
  ExpiryClaim expiry;
  if (!json::Unmarshal(*payload, claims).ok() || !json::Unmarshal(*payload, expiry).ok()) {
    return false;
  }
  if (expiry.Exp) claims.Expiry = base::Timestamp::FromUnix(*expiry.Exp).Local();
  return true;
}

template <class Claims>
Claims Decode(const std::string& token) {
  Claims claims;
  if (!decodeAccessToken(token, claims)) return Claims{};
  return claims;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(const std::string& token) { return Decode<IAMTokenInfo>(token); }

UAATokenInfo NewUAATokenInfo(const std::string& token) { return Decode<UAATokenInfo>(token); }

}  // namespace sdk::configuration
