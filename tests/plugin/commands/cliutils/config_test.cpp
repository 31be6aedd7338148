/*
 * Checks how settings are looked up: stored values returned as text, environment variables that
 * override them at behavior 1.0, the resource time-out, and whether the API endpoint counts as
 * production. The environment is a map and the files lie in a temporary directory, but the
 * behavior level is process-wide, so the first test puts the beta level back at its end.
 */
#include "plugin/commands/cliutils/config.h"

#include <gtest/gtest.h>

#include "plugin/commands/behavior/behavior.h"
#include "support/test_util.h"

namespace plugin::commands::cliutils {
namespace {

TEST(CliConfigTest, ConfigValuesWithEnvironmentOverridesFromBehaviour10) {
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("config.json"),
                      R"({"api-kt-endpoint":"stored","n":30,"f":1.5,"b":true})");
  sdk::plugin::pluginConfig config(dir.Join("config.json"));
  behavior::SetPluginBehavior(behavior::kBehavior01);
  behavior::SetBetaBehavior(behavior::kBehavior01);
  // Set but empty, which is not the same as unset: level 0.1 ignores it, while at 1.0 the empty
  // text replaces "stored".
  base::MapEnvironment env({{"KT_API_KT_ENDPOINT", ""}});
  EXPECT_EQ(ConfigToEnvVar("api-kt-endpoint"), "KT_API_KT_ENDPOINT");
  EXPECT_EQ(GetConfigWithDefault("api-kt-endpoint", "d", config, env), "stored");
  EXPECT_EQ(GetConfigWithDefault("n", "d", config, env), "30");
  EXPECT_EQ(GetConfigWithDefault("f", "d", config, env), "1.5");
  EXPECT_EQ(GetConfigWithDefault("b", "d", config, env), "true");
  EXPECT_EQ(GetConfigWithDefault("missing", "d", config, env), "d");
  behavior::SetBetaBehavior(behavior::kBehavior10);
  EXPECT_EQ(GetConfigWithDefault("api-kt-endpoint", "d", config, env), "");
  EXPECT_EQ(GetConfigWithDefault("n", "d", config, env), "30") << "only a set variable overrides";
  behavior::SetBetaBehavior(behavior::kBehavior01);
}

TEST(CliConfigTest, ResourceTimeout) {
  struct Case {
    std::optional<std::string> env;
    int64_t seconds;
  } cases[] = {{std::nullopt, 30}, {"abc", 30}, {"", 30},   {"-5", -5},
               {"45", 45},         {"+7", 7},   {"12x", 30}};
  // The whole text must be a number, so 12x gives the default of 30, not 12. A sign is accepted,
  // and -5 is returned as it is.
  for (const auto& c : cases) {
    base::MapEnvironment env;
    if (c.env) env.Set("NIMBRA_KT_TIMEOUT", *c.env);
    EXPECT_EQ(GetResourceTimeout(env), c.seconds) << c.env.value_or("(unset)");
  }
}

TEST(CliConfigTest, ProductionUnlessTheApiEndpointNamesAStagingHost) {
  testutil::TempDir dir;
  base::MapEnvironment env({{"SKYCTL_CONFIG_HOME", dir.path().string()}});
  struct Case {
    const char* endpoint;
    bool prod;
  } cases[] = {{"https://cloud.orvane.example", true},
               {"https://api.test.cloud.orvane.example", false},
               {"https://api.stage1.cloud.orvane.example", false}};
  for (const auto& c : cases) {
    // Written before the context is made, and a new context is made for each case, so that it
    // reads this case's endpoint.
    testutil::WriteFile(dir.Join("config.json"), std::string(R"({"APIEndpoint":")") + c.endpoint +
                                                     R"(","SDKVersion":"0.3.0"})");
    auto context = sdk::plugin::InitPluginContext("zendel", env);
    EXPECT_EQ(IsProd(*context), c.prod) << c.endpoint;
  }
}

}  // namespace
}  // namespace plugin::commands::cliutils
