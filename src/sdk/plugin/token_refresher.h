#pragma once
// The kit's token refresher: asks the IAM or UAA token service for a new token pair with a
// refresh-token grant, through a fresh REST client on the default HTTP client.

#include <memory>

#include "sdk/plugin/plugin_context.h"

namespace sdk::plugin {

/// A refresher using the IAM and UAA token service clients. A reply whose access token, token
/// type or refresh token could not stand in a header (empty, blank, control characters) is an
/// error, so nothing of it is stored; a reply without a refresh token keeps the one sent.
std::shared_ptr<TokenRefresher> NewTokenRefresher();

}  // namespace sdk::plugin
