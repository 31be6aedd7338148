#pragma once
// The "Basic" Authorization header value with which both token clients identify themselves.

#include <string>
#include <string_view>

namespace sdk::authentication {

/// "Basic " followed by the base64 of "<client_id>:<client_secret>".
std::string BasicAuthorization(std::string_view client_id, std::string_view client_secret);

}  // namespace sdk::authentication
