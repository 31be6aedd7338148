#include "base/base64.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(Base64Test, StandardRoundTripWithPadding) {
  struct Case {
    const char* plain;
    const char* encoded;
  } cases[] = {{"", ""},        {"f", "Zg=="},         {"fo", "Zm8="},
               {"foo", "Zm9v"}, {"sx:sx", "c3g6c3g="}, {"\xfb\xff", "+/8="}};
  for (const auto& c : cases) {
    EXPECT_EQ(Base64Encode(c.plain), c.encoded);
    EXPECT_EQ(Base64Decode(c.encoded), std::optional<std::string>(c.plain));
  }
}

TEST(Base64Test, RejectsMalformedInput) {
  for (const char* bad : {"Zg", "Zg=", "Z===", "Zm9v!", "-_8=", "Zm9vZ"}) {
    EXPECT_FALSE(Base64Decode(bad).has_value()) << bad;
  }
}

TEST(Base64Test, UrlAlphabetWithoutPadding) {
  EXPECT_EQ(Base64URLDecodeRaw("-_8"), std::optional<std::string>("\xfb\xff"));
  EXPECT_EQ(Base64URLDecodeRaw("eyJhIjoxfQ"), std::optional<std::string>("{\"a\":1}"));
  EXPECT_FALSE(Base64URLDecodeRaw("+/8").has_value());
  EXPECT_FALSE(Base64URLDecodeRaw("A").has_value());
}

}  // namespace
}  // namespace base
