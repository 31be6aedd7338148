#pragma once
// Column alignment of help text: cells ended by a tab are padded so that the same column lines up
// across a block of consecutive lines that all have that column.

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// Width of `text` in characters (UTF-8 code points; each invalid byte counts as one).
std::size_t DisplayWidth(std::string_view text);

/// Aligns tab-separated columns: within a block of consecutive lines that have column k, the
/// cells of column k are padded with blanks to the widest cell plus two. The text after a line's
/// last tab is not padded. Tabs are replaced by the padding.
std::string AlignTabs(std::string_view text);

}  // namespace cli
