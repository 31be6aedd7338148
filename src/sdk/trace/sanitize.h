#pragma once
// Hiding credentials in traced text before it is written.

#include <string>
#include <string_view>

namespace sdk::trace {

/// What replaces a hidden value.
inline constexpr std::string_view kPrivateDataPlaceholder = "[PRIVATE DATA HIDDEN]";

/// `text` with the values of Authorization and X-Auth* header lines, of password, token,
/// apikey and passcode form parameters, and of JSON members named like a password, token or
/// API key replaced by the placeholder.
std::string Sanitize(std::string_view text);

}  // namespace sdk::trace
