#pragma once
// Column alignment of help text: cells ended by a tab are padded so that the same column lines up
// across a block of consecutive lines that all have that column, by the columns each cell takes
// on a terminal.

#include <cstddef>
#include <string>
#include <string_view>

namespace cli {

/// Aligns tab-separated columns: within a block of consecutive lines that have column k, the
/// cells of column k are padded with blanks to the widest cell plus two. The text after a line's
/// last tab is not padded. Tabs are replaced by the padding.
std::string AlignTabs(std::string_view text);

}  // namespace cli
