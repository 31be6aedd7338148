/*
 * Checks that parseJWTToken reads the time claims from a token's middle part, with or without a
 * scheme word in front, and that unreadable tokens give one of two fixed error texts.
 */
#include "plugin/resources/jwt.h"

#include <gtest/gtest.h>

namespace plugin::resources {
namespace {

// {"alg":"none"} and {"exp":1700000000,"iat":1600000000,"sub":"x"} in unpadded base64url.
constexpr const char* kToken =
    "eyJhbGciOiJub25lIn0.eyJleHAiOjE3MDAwMDAwMDAsImlhdCI6MTYwMDAwMDAwMCwic3ViIjoieCJ9.sig";

TEST(JwtTest, ReadsClaimsWithOrWithoutTheSchemeWord) {
  // Two spellings of the scheme word are accepted; the all-capital form is not and appears among
  // the failures below.
  for (std::string prefix : {"", "Bearer ", "bearer "}) {
    auto claims = parseJWTToken(prefix + kToken);
    ASSERT_TRUE(claims.has_value()) << prefix;
    EXPECT_EQ(claims->exp, 1700000000);
    EXPECT_EQ(claims->iat, 1600000000);
    // The payload has no nbf, and a missing claim reads as 0.
    EXPECT_EQ(claims->nbf, 0);
  }
}

// A wrong number of dot-separated parts gives "cannot parse token", as with "a.b" (two) and
// "a.b.c.d" (four). A first part that is not base64url, or an unaccepted scheme word, gives "token
// malformed".
TEST(JwtTest, UnreadableTokens) {
  struct Case {
    std::string text;
    const char* error;
  } cases[] = {
      {std::string("BEARER ") + kToken, "token malformed"},
      {"", "cannot parse token"},
      {"a.b", "cannot parse token"},
      {"a.b.c.d", "cannot parse token"},
      {"!!!.eyJleHAiOjF9.x", "token malformed"},
      {"eyJhbGciOiJub25lIn0.bm90IGpzb24.x", "cannot parse token"},
      {"eyJhbGciOiJub25lIn0.eyJleHAiOiJzb29uIn0.x", "cannot parse token"},
  };
  for (const auto& c : cases) {
    auto claims = parseJWTToken(c.text);
    ASSERT_FALSE(claims.has_value()) << c.text;
    EXPECT_EQ(claims.error().message(), c.error) << c.text;
  }
}

}  // namespace
}  // namespace plugin::resources
