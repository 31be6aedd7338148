#pragma once
// Hiding the passwords of addresses in traced text, as error texts do.

#include <string>
#include <string_view>

namespace sdk::trace {

/// `text` with the password of every address that carries one ("scheme://user:password@host")
/// replaced by "***", leaving "scheme://user:***@host". The user name is kept.
std::string RedactUrlPasswords(std::string_view text);

}  // namespace sdk::trace
