#include "base/environment.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace base {
namespace {

TEST(EnvironmentTest, ProcessEnvironmentTellsUnsetFromEmpty) {
  testutil::ScopedEnv unset("ZENDEL_TEST_ENV", std::nullopt);
  Environment& env = ProcessEnvironment();
  EXPECT_EQ(env.Lookup("ZENDEL_TEST_ENV"), std::nullopt);
  ASSERT_TRUE(env.Set("ZENDEL_TEST_ENV", ""));
  EXPECT_EQ(env.Lookup("ZENDEL_TEST_ENV"), "");
  ASSERT_TRUE(env.Set("ZENDEL_TEST_ENV", "v"));
  EXPECT_EQ(env.Get("ZENDEL_TEST_ENV"), "v");
}

TEST(EnvironmentTest, MapEnvironmentBehavesLikeTheProcessOne) {
  MapEnvironment env({{"A", ""}, {"B", "b"}});
  EXPECT_EQ(env.Lookup("A"), "");
  EXPECT_EQ(env.Lookup("C"), std::nullopt);
  EXPECT_EQ(env.FirstNonEmpty({"C", "A", "B"}), "b");
  EXPECT_EQ(env.FirstNonEmpty({"C", "A"}), "");
  EXPECT_FALSE(env.Set("", "x"));
  EXPECT_FALSE(env.Set("X=Y", "x"));
  env.Unset("B");
  EXPECT_EQ(env.Lookup("B"), std::nullopt);
}

}  // namespace
}  // namespace base
