#pragma once
// How many terminal columns a text takes, for aligning table columns.

#include <cstddef>
#include <string_view>

namespace base {

/// Columns taken by `text`: each code point as wide as the Unicode width tables say (wide
/// East-Asian characters 2, combining marks 0); each byte that is not valid UTF-8 counts 1.
std::size_t DisplayWidth(std::string_view text);

}  // namespace base
