/*
 * Runs AlignTabs over small texts and compares the result exactly. Tabs end cells, and a column is
 * as wide as its widest cell plus two spaces, measured over neighbouring lines that have that
 * column.
 */
#include "cli/tabwriter.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(TabwriterTest, AlignsColumnsWithinBlocksOfConsecutiveLines) {
  struct Case {
    std::string name, in, want;
  };
  // In "block", "long" is 4 wide, so the second column starts at 6 and "a" gets five spaces. The
  // combining-mark literals are split in two because the following e would otherwise be read as
  // part of the hex escape.
  const Case cases[] = {
      {"block", "a\tx\nlong\ty\n", "a     x\nlong  y\n"},
      {"no tabs untouched", "NAME:\n   text\n", "NAME:\n   text\n"},
      {"empty line splits blocks", "a\tx\n\nlonger\ty\n", "a  x\n\nlonger  y\n"},
      {"line without tab splits blocks", "a\tx\nhead:\nlonger\ty\n", "a  x\nhead:\nlonger  y\n"},
      {"last cell not padded", "ab\t\nc\tz\n", "ab  \nc   z\n"},
      {"second column", "a\tbb\tx\nccc\td\ty\n", "a    bb  x\nccc  d   y\n"},
      {"columns, not bytes", "\xc3\xa4\xc3\xa4\tx\nabc\ty\n", "\xc3\xa4\xc3\xa4   x\nabc  y\n"},
      {"wide characters take two columns", "名前\tx\nabcde\ty\n", "名前   x\nabcde  y\n"},
      {"combining marks take none", "e\xcc\x81" "e\tx\nabc\ty\n", "e\xcc\x81" "e   x\nabc  y\n"},
      {"invalid bytes count one each", "\xff\xfe\tx\na\ty\n", "\xff\xfe  x\na   y\n"},
      {"empty", "", ""},
  };
  for (const Case& c : cases) EXPECT_EQ(AlignTabs(c.in), c.want) << c.name;
}

TEST(TabwriterTest, ManyTabsOnOneLineStayLinear) {
  std::string line(100000, '\t');
  std::string out = AlignTabs(line + "\n" + line);
  // Two lines of 100000 empty cells at two spaces each, plus the newline between them, make 400001
  // bytes.
  EXPECT_EQ(out.size(), 2 * 2 * line.size() + 1);  // each empty cell padded to width 2
}

}  // namespace
}  // namespace cli
