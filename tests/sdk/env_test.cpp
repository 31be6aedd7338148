#include "sdk/env.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "support/test_util.h"

namespace sdk {
namespace {

TEST(EnvTest, FirstNonEmptyNameWins) {
  Env env({"ZENDEL_TEST_NEW", "ZENDEL_TEST_OLD"});
  testutil::ScopedEnv fresh("ZENDEL_TEST_NEW", std::nullopt);
  testutil::ScopedEnv old("ZENDEL_TEST_OLD", std::nullopt);
  EXPECT_EQ(env.Get(), "");
  setenv("ZENDEL_TEST_OLD", "old", 1);
  EXPECT_EQ(env.Get(), "old");
  setenv("ZENDEL_TEST_NEW", "", 1);
  EXPECT_EQ(env.Get(), "old");
  setenv("ZENDEL_TEST_NEW", "new", 1);
  EXPECT_EQ(env.Get(), "new");
}

TEST(EnvTest, SetWritesEveryName) {
  Env env({"ZENDEL_TEST_NEW", "ZENDEL_TEST_OLD"});
  testutil::ScopedEnv fresh("ZENDEL_TEST_NEW", std::nullopt);
  testutil::ScopedEnv old("ZENDEL_TEST_OLD", std::nullopt);
  ASSERT_TRUE(env.Set("v").ok());
  EXPECT_STREQ(std::getenv("ZENDEL_TEST_NEW"), "v");
  EXPECT_STREQ(std::getenv("ZENDEL_TEST_OLD"), "v");
}

TEST(EnvTest, HostVariablesHaveCurrentNameFirst) {
  EXPECT_EQ(EnvTrace().Names(), (std::vector<std::string>{"SKYCTL_TRACE", "NIMBRA_TRACE"}));
  EXPECT_EQ(EnvPluginNamespace().Names(),
            (std::vector<std::string>{"SKYCTL_PLUGIN_NAMESPACE", "NIMBRA_PLUGIN_NAMESPACE"}));
  EXPECT_EQ(EnvConfigHome().Names(), (std::vector<std::string>{"SKYCTL_CONFIG_HOME"}));
}

}  // namespace
}  // namespace sdk
