#include "base/strings.h"

#include <gtest/gtest.h>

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

}  // namespace
}  // namespace base
