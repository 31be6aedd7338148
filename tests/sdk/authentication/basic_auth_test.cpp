#include "sdk/authentication/basic_auth.h"

#include <gtest/gtest.h>

namespace sdk::authentication {
namespace {

TEST(Base64EncodeTest, StandardAlphabetWithPadding) {
  const std::pair<std::string, const char*> cases[] = {
      {"", ""},        {"f", "Zg=="},          {"fo", "Zm8="},
      {"foo", "Zm9v"}, {"foobar", "Zm9vYmFy"}, {"\xff\xfe\xfd", "//79"},
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(Base64Encode(in), want) << in;
}

TEST(BasicAuthorizationTest, EncodesIdColonSecret) {
  EXPECT_EQ(BasicAuthorization("sx", "sx"), "Basic c3g6c3g=");
  EXPECT_EQ(BasicAuthorization("cf", ""), "Basic Y2Y6");
}

}  // namespace
}  // namespace sdk::authentication
