/*
 * Checks that control characters come out as readable escapes, so that text cannot drive a
 * terminal. One table runs through both the copying and the in-place form; the other covers the
 * variant that lets a narrow set of colour sequences through.
 */
#include "base/visible_text.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(VisibleTextTest, ControlsBecomeVisible) {
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"plain name", "plain name"},
      {"tab\tand\nline feed stay", "tab\tand\nline feed stay"},
      {"名前 Zürich", "名前 Zürich"},
      {"clear\x1b[2Jscreen", "clear\\x1b[2Jscreen"},
      {"title\x1b]0;pwned\x07", "title\\x1b]0;pwned\\x07"},
      {"over\rwrite", "over\\x0dwrite"},
      {std::string("nul\0x", 5), "nul\\x00x"},
      {"del\x7f", "del\\x7f"},
      {"csi\xc2\x9b" "2J", "csi\\u009b2J"},
      {"nel\xc2\x85", "nel\\u0085"},
      {"nbsp\xc2\xa0ok", "nbsp\xc2\xa0ok"},
      // Every escape sequence is shown, colours included.
      {"\x1b[1;32mOK\x1b[0m", "\\x1b[1;32mOK\\x1b[0m"},
      {"\x1b[8mconcealed", "\\x1b[8mconcealed"},
      {"end\x1b", "end\\x1b"},
      {"cut\xc2", "cut\xc2"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VisibleText(c.in), c.want);
    // The text grows in place, since one ESC byte becomes the four characters \x1b.
    std::string in_place(c.in);
    MakeVisible(in_place);
    EXPECT_EQ(in_place, c.want);
  }
}

TEST(VisibleTextTest, KeepingColoursKeepsOnlyTheColourFunctionsOwnForm) {
  // The rows that pass hold bold, one colour, both in either order, or a reset. Two colours
  // (31;32), bold twice (1;1) or a reset joined to a colour (0;31) are escaped.
  struct Case {
    std::string in;
    std::string want;
  } cases[] = {
      {"\x1b[1;32mOK\x1b[0m", "\x1b[1;32mOK\x1b[0m"},
      {"\x1b[36;1mname\x1b[m", "\x1b[36;1mname\x1b[m"},
      {"\x1b[1mbold\x1b[33m\x1b[93;1m", "\x1b[1mbold\x1b[33m\x1b[93;1m"},
      {"clear\x1b[2Jscreen", "clear\\x1b[2Jscreen"},
      {"tab\tand\nline feed stay", "tab\tand\nline feed stay"},
      // Concealed text, black, backgrounds and other attributes hide or fake what is shown.
      {"\x1b[8mhidden", "\\x1b[8mhidden"},
      {"\x1b[30;40mdark", "\\x1b[30;40mdark"},
      {"\x1b[30m\x1b[90;1m", "\\x1b[30m\\x1b[90;1m"},
      {"\x1b[47m\x1b[7m\x1b[2m", "\\x1b[47m\\x1b[7m\\x1b[2m"},
      {"\x1b[31;32m\x1b[1;1m\x1b[0;31m", "\\x1b[31;32m\\x1b[1;1m\\x1b[0;31m"},
      // Only the short form: longer parameter lists, other finals, a lone ESC.
      {"\x1b[38;5;1m", "\\x1b[38;5;1m"},
      {"\x1b[1;m", "\\x1b[1;m"},
      {"\x1b[123m", "\\x1b[123m"},
      {"\x1b[1K", "\\x1b[1K"},
      {"end\x1b", "end\\x1b"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.in);
    EXPECT_EQ(VisibleTextKeepingColours(c.in), c.want);
  }
}

}  // namespace
}  // namespace base
