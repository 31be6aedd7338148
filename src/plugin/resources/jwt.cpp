/*
 * Extracts the time claims from a token text: the scheme word is stripped, the rest is split at
 * its two dots, and the middle part is decoded into Claims. The third part is not examined beyond
 * holding no further dot.
 */
#include "plugin/resources/jwt.h"

#include <tuple>

#include "base/base64.h"
#include "json/codec.h"

namespace plugin::resources {
namespace {

struct Claims {
  int64_t exp = 0;
  int64_t iat = 0;
  int64_t nbf = 0;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("exp", &Claims::exp), json::M("iat", &Claims::iat),
                           json::M("nbf", &Claims::nbf));
  }
};

std::string_view StripScheme(std::string_view text) {
  for (std::string_view scheme : {"bearer ", "Bearer "}) {
    if (text.substr(0, scheme.size()) == scheme) {
      // Everything after the first occurrence of the scheme word.
      return text.substr(text.find(scheme) + scheme.size());
    }
  }
  return text;
}

}  // namespace

base::Result<StandardClaims> parseJWTToken(std::string_view text) {
  std::string_view token = StripScheme(text);
  std::size_t first = token.find('.');
  // Carrying npos over avoids a search from npos + 1, which would wrap to 0.
  std::size_t second = first == std::string_view::npos ? first : token.find('.', first + 1);
  if (second == std::string_view::npos || token.find('.', second + 1) != std::string_view::npos) {
    return base::Fail("cannot parse token");
  }
  // The header only has to decode and begin with a readable JSON value; its content is not used.
  auto header = base::Base64URLDecodeRaw(token.substr(0, first));
  if (!header || !json::Reader(*header).Skip().ok()) return base::Fail("token malformed");
  // For "aa.bbb.c", `first` is 2 and `second` is 6, so 3 characters are taken from position 3:
  // "bbb".
  auto payload = base::Base64URLDecodeRaw(token.substr(first + 1, second - first - 1));
  Claims claims;
  if (!payload || !json::Unmarshal(*payload, claims).ok()) return base::Fail("cannot parse token");
  return StandardClaims{claims.exp, claims.iat, claims.nbf};
}

}  // namespace plugin::resources
