#pragma once
// IAM token service stand-in: POST "/identity/token" exchanges the data set's refresh token for
// a new access token, for the host CLI's OAuth client only.

#include <cstdint>

#include "sandbox/exchange.h"

namespace sandbox {

/// Lifetime of the access tokens the token service issues, in seconds.
inline constexpr int64_t kIssuedTokenTTL = 3600;

/// Answers a token request (the path is already known to be "/identity/token").
Reply HandleIAMToken(Exchange& ex);

}  // namespace sandbox
