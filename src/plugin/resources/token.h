#pragma once
// Token freshness: the local test of the IAM token's time claims that decides, before every
// request, whether the token must be refreshed (Endpoint::refreshIAMTokenIfNeeded).

#include <cstdint>

#include "plugin/resources/jwt.h"

namespace plugin::resources {

/// The error text when a stale token cannot be refreshed.
inline constexpr char kLoginTokenExpired[] =
    "Login token is expired. Please update tokens using 'skyctl login' and try again";

/// True when, at `now` (seconds since 1970), the token has expired (exp < now), or was issued
/// or becomes valid in the future; claims that are 0 are not set and never make it stale.
bool IsTokenStale(const StandardClaims& claims, int64_t now);

}  // namespace plugin::resources
