// The JWT claim readers: the host kit's token claims (sdk/configuration/token_info.h) and the
// plug-in's time claims (plugin/resources/jwt.h), over raw token texts and over tokens built
// around a payload the input chooses.
//
// Input: byte 0 picks the form: 0 the rest is the token text; 1 and 2 the rest is the payload
// of a three-part token, encoded with the URL alphabet (1) or the standard one (2), led by
// "Bearer " when bit 2 of byte 0 is set.

#include <string>
#include <string_view>

#include "base/base64.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "json/codec.h"
#include "plugin/resources/jwt.h"
#include "sdk/configuration/token_info.h"

namespace fuzz {
namespace jwt_claims_target {

// Base64 without padding, with the URL alphabet when `url` is true.
std::string EncodePart(std::string_view bytes, bool url) {
  std::string b = base::Base64Encode(bytes);
  while (!b.empty() && b.back() == '=') b.pop_back();
  if (url) {
    for (char& c : b) {
      if (c == '+') c = '-';
      if (c == '/') c = '_';
    }
  }
  return b;
}

// The time claims as the plug-in's reader declares them, read straight from the payload.
struct TimeClaims {
  int64_t exp = 0;
  int64_t iat = 0;
  int64_t nbf = 0;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("exp", &TimeClaims::exp), json::M("iat", &TimeClaims::iat),
                           json::M("nbf", &TimeClaims::nbf));
  }
};

}  // namespace jwt_claims_target

int FuzzJwtClaims(const uint8_t* data, std::size_t size) {
  namespace t = jwt_claims_target;
  if (size == 0) return 0;
  std::string_view rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  const int form = data[0] % 3;
  const bool bearer = (data[0] & 4) != 0;
  std::string token;
  if (form == 0) {
    token = std::string(rest);
  } else {
    token = (bearer ? "Bearer " : "") + t::EncodePart(R"({"alg":"none","typ":"JWT"})", form == 1) +
            "." + t::EncodePart(rest, form == 1) + ".c2ln";
  }

  (void)sdk::configuration::NewIAMTokenInfo(token);
  (void)sdk::configuration::NewUAATokenInfo(token);
  auto claims = plugin::resources::parseJWTToken(token);

  // A well-formed token whose payload holds the time claims gives exactly those.
  if (form == 1) {
    t::TimeClaims direct;
    if (json::Unmarshal(rest, direct).ok()) {
      if (Check(claims.has_value(), "parseJWTToken refused a well-formed token with payload " +
                                        Printable(rest))) {
        Check(claims->exp == direct.exp && claims->iat == direct.iat && claims->nbf == direct.nbf,
              "parseJWTToken read other time claims from " + Printable(rest));
      }
    } else {
      Check(!claims.has_value(), "parseJWTToken accepted an unreadable payload " + Printable(rest));
    }
  }
  return 0;
}

}  // namespace fuzz
