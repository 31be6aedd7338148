#pragma once
// The sandbox's IAM access tokens: unsigned JWTs (header {"alg":"none","typ":"JWT"}) carrying
// the user's identity, account and time claims. The services accept exactly the tokens that
// this module could have issued and that have not expired; no token list is kept, so tokens
// stay valid across restarts of the sandbox.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sandbox/data_set.h"

namespace sandbox {

/// The "iss" claim of every token the sandbox issues.
inline constexpr std::string_view kTokenIssuer = "https://iam.sandbox.orvane.example/identity";

/// Base64 with the URL alphabet and without padding, as in JSON Web Tokens.
std::string Base64URLEncode(std::string_view bytes);

/// A new access token for `user`, issued at `now` and expiring `ttl_seconds` later.
std::string IssueAccessToken(const Identity& user, int64_t now, int64_t ttl_seconds);

/// Checks an "Authorization" header value ("Bearer <jwt>"): the token must be one the sandbox
/// issued and, at `now`, not expired (a token whose "exp" equals now is still valid).
base::Error CheckAuthorization(std::string_view header, int64_t now);

}  // namespace sandbox
