#pragma once
// Reading the time claims of the stored IAM token locally, without checking its signature.

#include <cstdint>
#include <string_view>

#include "base/error.h"

namespace plugin::resources {

/// The standard time claims, seconds since 1970-01-01T00:00:00Z; 0 when absent.
struct StandardClaims {
  int64_t exp = 0;
  int64_t iat = 0;
  int64_t nbf = 0;
};

/// The claims of a token text, optionally led by "bearer " or "Bearer ". Fails with
/// "token malformed" when the header of a three-part token cannot be read, else with
/// "cannot parse token".
base::Result<StandardClaims> parseJWTToken(std::string_view text);

}  // namespace plugin::resources
