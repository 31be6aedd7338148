#pragma once
// How many terminal columns a text takes, for aligning table columns.

#include <cstddef>
#include <string_view>

namespace base {

/// Columns taken by `text`: each code point as wide as the Unicode width tables say (wide
/// East-Asian characters 2, combining marks 0); each byte that is not valid UTF-8 counts 1.
std::size_t DisplayWidth(std::string_view text);

/// The end of the run of printable ASCII (0x20 to 0x7E) of `text` from `from` on: the index of
/// the first other byte, or the size of `text`. Such a run takes a column a byte and needs no
/// escaping, and most of what tables show is one.
std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from = 0);

}  // namespace base
