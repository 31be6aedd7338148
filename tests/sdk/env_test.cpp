/*
 * Checks how an Env record treats its list of variable names, using an in-memory environment: Get
 * takes the first name with a non-empty value, and Set writes the names in order.
 */
#include "sdk/env.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(EnvTest, FirstNonEmptyNameWins) {
  Env record({"ZENDEL_TEST_NEW", "ZENDEL_TEST_OLD"});
  base::MapEnvironment env;
  EXPECT_EQ(record.Get(env), "");
  env.Set("ZENDEL_TEST_OLD", "old");
  EXPECT_EQ(record.Get(env), "old");
  // An empty value counts as unset, so the older name still supplies the result.
  env.Set("ZENDEL_TEST_NEW", "");
  EXPECT_EQ(record.Get(env), "old");
  env.Set("ZENDEL_TEST_NEW", "new");
  EXPECT_EQ(record.Get(env), "new");
}

TEST(EnvTest, SetWritesEveryNameAndStopsAtTheFirstFailure) {
  base::MapEnvironment env;
  ASSERT_TRUE(Env({"ZENDEL_TEST_NEW", "ZENDEL_TEST_OLD"}).Set(env, "v").ok());
  EXPECT_EQ(env.Lookup("ZENDEL_TEST_NEW"), "v");
  EXPECT_EQ(env.Lookup("ZENDEL_TEST_OLD"), "v");

  // A name containing "=" cannot be set. "A" was written before the failure and is not rolled
  // back, while "D" is never reached.
  base::Error err = Env({"A", "B=C", "D"}).Set(env, "w");
  EXPECT_EQ(err.message().rfind("setenv B=C: ", 0), 0u) << err.message();
  EXPECT_EQ(env.Lookup("A"), "w");
  EXPECT_EQ(env.Lookup("D"), std::nullopt);
}

TEST(EnvTest, HostVariablesHaveCurrentNameFirst) {
  EXPECT_EQ(EnvTrace().Names(), (std::vector<std::string>{"SKYCTL_TRACE", "NIMBRA_TRACE"}));
  EXPECT_EQ(EnvPluginNamespace().Names(),
            (std::vector<std::string>{"SKYCTL_PLUGIN_NAMESPACE", "NIMBRA_PLUGIN_NAMESPACE"}));
  EXPECT_EQ(EnvConfigHome().Names(), (std::vector<std::string>{"SKYCTL_CONFIG_HOME"}));
}

}  // namespace
}  // namespace sdk
