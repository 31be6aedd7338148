#pragma once
// Base64 of RFC 4648: the standard alphabet with padding, and the URL alphabet without it (JWT).

#include <optional>
#include <string>
#include <string_view>

namespace base {

/// Standard alphabet ("+", "/"), padded with "=".
std::string Base64Encode(std::string_view bytes);
/// Standard alphabet; the length must be a multiple of 4 with correct "=" padding.
std::optional<std::string> Base64Decode(std::string_view text);
/// URL alphabet ("-", "_") without padding, as in JSON Web Tokens.
std::optional<std::string> Base64URLDecodeRaw(std::string_view text);

}  // namespace base
