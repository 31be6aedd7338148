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
  testutil::ScopedEnv unset("KT_BETA_VERSION", std::nullopt);
  testutil::ScopedEnv empty("KT_API_KT_ENDPOINT", "");
  EXPECT_EQ(ConfigToEnvVar("api-kt-endpoint"), "KT_API_KT_ENDPOINT");
  EXPECT_EQ(GetConfigWithDefault("api-kt-endpoint", "d", config), "stored");
  EXPECT_EQ(GetConfigWithDefault("n", "d", config), "30");
  EXPECT_EQ(GetConfigWithDefault("f", "d", config), "1.5");
  EXPECT_EQ(GetConfigWithDefault("b", "d", config), "true");
  EXPECT_EQ(GetConfigWithDefault("missing", "d", config), "d");
  testutil::ScopedEnv beta("KT_BETA_VERSION", "1.0");
  EXPECT_EQ(GetConfigWithDefault("api-kt-endpoint", "d", config), "");
}

TEST(CliConfigTest, ResourceTimeout) {
  struct Case {
    std::optional<std::string> env;
    int64_t seconds;
  } cases[] = {{std::nullopt, 30}, {"abc", 30}, {"", 30},   {"-5", -5},
               {"45", 45},         {"+7", 7},   {"12x", 30}};
  for (const auto& c : cases) {
    testutil::ScopedEnv env("NIMBRA_KT_TIMEOUT", c.env);
    EXPECT_EQ(GetResourceTimeout(), c.seconds) << c.env.value_or("(unset)");
  }
}

TEST(CliConfigTest, ProductionUnlessTheApiEndpointNamesAStagingHost) {
  testutil::TempDir dir;
  testutil::ScopedEnv home("SKYCTL_CONFIG_HOME", dir.path().string());
  struct Case {
    const char* endpoint;
    bool prod;
  } cases[] = {{"https://cloud.orvane.example", true},
               {"https://api.test.cloud.orvane.example", false},
               {"https://api.stage1.cloud.orvane.example", false}};
  for (const auto& c : cases) {
    testutil::WriteFile(dir.Join("config.json"), std::string(R"({"APIEndpoint":")") + c.endpoint +
                                                     R"(","SDKVersion":"0.3.0"})");
    auto context = sdk::plugin::InitPluginContext("zendel");
    EXPECT_EQ(IsProd(*context), c.prod) << c.endpoint;
  }
}

}  // namespace
}  // namespace plugin::commands::cliutils
