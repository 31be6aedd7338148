/*
 * Pins the string helpers to ASCII-only, byte-exact behaviour. Trimming and case folding must
 * leave bytes outside ASCII alone, while UTF-8 checking and number parsing are held to their
 * limits by tables of edge cases. The tests share no state.
 */
#include "base/strings.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>

namespace base {
namespace {

TEST(StringsTest, TrimSpaceRemovesAsciiWhiteSpaceOnly) {
  EXPECT_EQ(TrimSpace(" \t\r\n\v\fa b\n "), "a b");
  EXPECT_EQ(TrimSpace(" \t "), "");
  EXPECT_EQ(TrimSpace(""), "");
  // A no-break space (U+00A0) is not ASCII white space.
  EXPECT_EQ(TrimSpace("\xc2\xa0x\xc2\xa0"), "\xc2\xa0x\xc2\xa0");
}

TEST(StringsTest, CaseFoldingTouchesAsciiLettersOnly) {
  EXPECT_EQ(AsciiLower("JSON Ünï 42"), "json Ünï 42");
  EXPECT_TRUE(EqualFold("JsOn", "json"));
  EXPECT_FALSE(EqualFold("json", "jso"));
  EXPECT_FALSE(EqualFold("Ü", "ü"));
}

TEST(StringsTest, SplitKeepsEveryPiece) {
  // Pieces are neither trimmed nor dropped: n separators give n + 1 pieces, so an empty text gives
  // one empty piece.
  EXPECT_EQ(Split("a, b,,c", ','), (std::vector<std::string>{"a", " b", "", "c"}));
  EXPECT_EQ(Split("", ','), (std::vector<std::string>{""}));
  EXPECT_EQ(Split("catalog offering", ' '), (std::vector<std::string>{"catalog", "offering"}));
  EXPECT_EQ(Split(",", ','), (std::vector<std::string>{"", ""}));
}

TEST(StringsTest, Utf8Validity) {
  for (const char* good : {"", "plain", "\xc3\xa9", "\xe2\x80\x93", "\xf0\x9f\x98\x80"}) {
    EXPECT_TRUE(IsValidUTF8(good)) << good;
  }
  const char* bad[] = {
      "\xff",              // never a UTF-8 byte
      "\x80",              // a stray continuation byte
      "\xc3",              // cut short
      "\xc0\xaf",          // an overlong "/"
      "\xed\xa0\x80",      // a surrogate
      "\xf4\x90\x80\x80",  // above U+10FFFF
      "a\xe2\x28\xa1",     // a bad continuation inside
  };
  for (const char* b : bad) EXPECT_FALSE(IsValidUTF8(b)) << b;
}

TEST(StringsTest, ParseDoubleReadsTooSmallValuesAsZero) {
  // Underflow gives zero with the sign kept, overflow gives no value. 0.0001e-320 is 1e-324, less
  // than half the smallest double, and 0.01e311 is 1e309, above the largest.
  struct Case {
    const char* text;
    std::optional<double> want;
  } cases[] = {
      {"2.5", 2.5},          {"-12.5e-3", -0.0125},    {"5e-324", 5e-324},
      {"1e-400", 0.0},       {"-1e-400", -0.0},        {".5e-400", 0.0},
      {"0.0001e-320", 0.0},  {"1e-99999999999999999999", 0.0},
      {"1e400", std::nullopt}, {"0.01e311", std::nullopt}, {"1e", std::nullopt},
      {"", std::nullopt},    {"1.5x", std::nullopt},
  };
  for (const Case& c : cases) {
    auto got = ParseDouble(c.text);
    ASSERT_EQ(got.has_value(), c.want.has_value()) << c.text;
    // Both sides are empty here, so there is nothing to dereference.
    if (!got) continue;
    EXPECT_EQ(*got, *c.want) << c.text;
    // -0.0 == 0.0 holds, so the sign needs a check of its own.
    EXPECT_EQ(std::signbit(*got), std::signbit(*c.want)) << c.text;
  }
}

}  // namespace
}  // namespace base
