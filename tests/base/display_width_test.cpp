#include "base/display_width.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace base {
namespace {

TEST(DisplayWidthTest, CountsColumnsPerCodePoint) {
  struct Case {
    std::string text;
    std::size_t width;
  };
  const Case cases[] = {
      {"", 0},
      {"abc", 3},
      {"a\tb\x01\x7f~ ", 4},  // ASCII controls take no column
      {"日本語", 6},
      {"é", 1},
      {"e\xcc\x81", 1},     // e + combining acute accent
      {"\xff\xfe", 2},      // not UTF-8: one column per byte
      {"ab\xe6\x97", 4},    // a cut-off wide character
      {"\xed\xa0\x80", 3},  // an encoded surrogate is not valid UTF-8
  };
  for (const Case& c : cases) EXPECT_EQ(DisplayWidth(c.text), c.width) << c.text;
}

TEST(DisplayWidthTest, PrintableAsciiRunEndsAtTheFirstOtherByteWhereverItIs) {
  // Every position, inside and across the eight-byte steps and in the tail; bytes next to the
  // printable range's edges, and a 0xFF whose carry reaches the byte above it.
  for (std::size_t at = 0; at < 21; ++at) {
    for (unsigned char c : {0x00, 0x1F, 0x20, 0x7E, 0x7F, 0x80, 0xC2, 0xFF}) {
      std::string text(21, 'a');
      text[at] = static_cast<char>(c);
      if (at + 1 < text.size()) text[at + 1] = '\x7e';
      const bool printable = c >= 0x20 && c < 0x7F;
      EXPECT_EQ(PrintableAsciiEnd(text), printable ? text.size() : at) << at << " " << int(c);
      EXPECT_EQ(PrintableAsciiEnd(text, at + 1), text.size()) << at << " " << int(c);
    }
  }
}

TEST(DisplayWidthTest, SurvivesArbitraryBytes) {
  std::mt19937 random(7);
  std::uniform_int_distribution<int> byte(0, 255);
  for (int round = 0; round < 2000; ++round) {
    std::string text(static_cast<std::size_t>(round % 17), '\0');
    for (char& c : text) c = static_cast<char>(byte(random));
    EXPECT_LE(DisplayWidth(text), 2 * text.size());
  }
}

}  // namespace
}  // namespace base
