#include "sdk/authentication/basic_auth.h"

#include <gtest/gtest.h>

namespace sdk::authentication {
namespace {

TEST(BasicAuthorizationTest, EncodesIdColonSecret) {
  EXPECT_EQ(BasicAuthorization("sx", "sx"), "Basic c3g6c3g=");
  EXPECT_EQ(BasicAuthorization("cf", ""), "Basic Y2Y6");
}

}  // namespace
}  // namespace sdk::authentication
