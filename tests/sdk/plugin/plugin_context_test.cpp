/*
 * Tests pluginContext, which answers a plug-in's questions from three sources: the environment,
 * the host's config.json and the .cf configuration. Make writes those files, builds the core
 * configuration over them and hands it to createPluginContext together with a fake token
 * refresher. Refresh tests follow a token from the stored refresh token through the fake and back
 * into the file. Others cover which source wins, how versions are compared and what happens when
 * the host file cannot be decoded.
 */
#include "sdk/plugin/plugin_context.h"

#include <gtest/gtest.h>

#include <vector>

#include "sdk/configuration/repository.h"
#include "support/test_util.h"

namespace sdk::plugin {
namespace {

// Answers refreshes with fixed tokens or a fixed error, and remembers what it was asked.
class FakeRefresher : public TokenRefresher {
 public:
  base::Result<RefreshedToken> RefreshIAM(const std::string& endpoint,
                                          const std::string& refresh_token) override {
    // Recorded before the answer is chosen, so calls that end in a failure are listed too.
    calls.push_back("iam " + endpoint + " " + refresh_token);
    return Answer();
  }
  base::Result<RefreshedToken> RefreshUAA(const std::string& endpoint,
                                          const std::string& refresh_token) override {
    calls.push_back("uaa " + endpoint + " " + refresh_token);
    return Answer();
  }

  // While set, both refresh methods fail with this message; while empty, they succeed.
  std::optional<std::string> failure;
  std::vector<std::string> calls;

 private:
  base::Result<RefreshedToken> Answer() {
    if (failure) return base::Fail(*failure);
    return RefreshedToken{"Bearer", "new-access", "new-refresh"};
  }
};

class PluginContextTest : public ::testing::Test {
 protected:
  std::unique_ptr<pluginContext> Make(const std::string& host, const std::string& cf = "") {
    // Each call overwrites the host file, so contexts made earlier in a test share the new one.
    testutil::WriteFile(dir_.Join("config.json"), host);
    if (!cf.empty()) testutil::WriteFile(dir_.Join(".cf/config.json"), cf);
    // Configuration errors are collected here, which lets a test assert that none occurred.
    auto config = configuration::NewCoreConfig(
        env_, [this](const base::Error& e) { errors_.push_back(e.message()); });
    return createPluginContext(dir_.Join("plugins/zendel"), std::move(config), env_, refresher_);
  }
  std::string Host() { return testutil::ReadFile(dir_.Join("config.json")); }

  testutil::TempDir dir_;
  // Points the configuration at the temporary directory. It is initialized from dir_, so it must
  // stay declared after it.
  base::MapEnvironment env_{{"SKYCTL_CONFIG_HOME", dir_.path().string()}};
  std::shared_ptr<FakeRefresher> refresher_ = std::make_shared<FakeRefresher>();
  std::vector<std::string> errors_;
};

TEST_F(PluginContextTest, EnvironmentOverridesTheHostFile) {
  auto context = Make(R"({"Trace":"file-trace","ColorEnabled":"true"})");
  using V = std::optional<std::string>;
  // The SKYCTL_ name wins over the NIMBRA_ one, and both win over the file. An empty variable
  // counts as unset: with "" and "old" the result is old, and with two empty ones it is the file's
  // value.
  struct {
    V current, old;
    const char* trace;
  } cases[] = {
      {std::nullopt, std::nullopt, "file-trace"},
      {"", "", "file-trace"},
      {"", "old", "old"},
      {"false", "old", "false"},
  };
  for (const auto& tc : cases) {
    for (const char* name : {"SKYCTL_TRACE", "SKYCTL_COLOR"}) {
      if (tc.current)
        env_.Set(name, *tc.current);
      else
        env_.Unset(name);
    }
    for (const char* name : {"NIMBRA_TRACE", "NIMBRA_COLOR"}) {
      if (tc.old)
        env_.Set(name, *tc.old);
      else
        env_.Unset(name);
    }
    EXPECT_EQ(context->Trace(), tc.trace);
    // Both settings get the same variable values, so they differ only when the file answers: the
    // trace is then file-trace and the color true.
    EXPECT_EQ(context->ColorEnabled(), std::string(tc.trace) == "file-trace" ? "true" : tc.trace);
  }
}

TEST_F(PluginContextTest, HostNamesComeFromTheEnvironmentOnly) {
  auto context = Make("{}");
  EXPECT_EQ(context->CLIName(), "");
  EXPECT_EQ(context->CommandNamespace(), "");
  // Set after the context was made, so the names have to be looked up at the time of the call.
  env_.Set("NIMBRA_CLI", "nimbra");
  env_.Set("SKYCTL_PLUGIN_NAMESPACE", "catalog offering");
  EXPECT_EQ(context->CLIName(), "nimbra");
  EXPECT_EQ(context->CommandNamespace(), "catalog offering");
  EXPECT_EQ(context->PluginDirectory(), dir_.Join("plugins/zendel"));
}

TEST(CompareVersionTest, ComparesPartByPart) {
  struct {
    const char *left, *right;
    // A missing part counts as 0, so 0.1 equals 0.1.0, and so does a part that is no number, as in
    // 1.x. Parts are compared as numbers, which puts 10 above 9 and above 2. A sign is read as
    // well: 1.-1 is below 1, and 1.+2 equals 1.2.
    int want;
  } cases[] = {{"0.1", "0.1.0", 0},   {"0.1.10", "0.1.9", 1}, {"", "0.1.1", -1},
               {"0.3.0", "0.1.1", 1}, {"1.x", "1.0", 0},      {"2", "10", -1},
               {"1.-1", "1", -1},     {"1.+2", "1.2", 0}};
  for (const auto& tc : cases) {
    EXPECT_EQ(compareVersion(tc.left, tc.right), tc.want) << tc.left << " vs " << tc.right;
    // Swapping the sides must flip the sign, and equal versions stay at 0.
    EXPECT_EQ(compareVersion(tc.right, tc.left), -tc.want) << tc.right << " vs " << tc.left;
  }
}

TEST_F(PluginContextTest, APIEndpointDependsOnTheKitThatSavedTheHostFile) {
  const std::string cf = R"({"ConfigVersion":3,"Target":"https://cf.example"})";
  struct {
    const char* sdk;
    const char* want;
  } cases[] = {{"0.3.0", "https://api.example"},
               {"0.1.1", "https://api.example"},
               {"0.1.0", "https://cf.example"},
               {"", "https://cf.example"}};
  for (const auto& tc : cases) {
    auto context = Make(
        std::string(R"({"APIEndpoint":"https://api.example","SDKVersion":")") + tc.sdk + "\"}", cf);
    EXPECT_EQ(context->APIEndpoint(), tc.want) << tc.sdk;
    EXPECT_TRUE(context->HasAPIEndpoint());
  }
}

TEST_F(PluginContextTest, IAMRefreshStoresTheNewTokensKeepingUnknownKeys) {
  auto context = Make(R"({"IAMEndpoint":"https://iam.file","IAMRefreshToken":"r0",)"
                      R"("IAMToken":"Bearer old","Future":true})");
  auto value = context->RefreshIAMToken();
  ASSERT_TRUE(value.has_value()) << value.error().message();
  // The returned value is the token type and the access token joined by a space, the same text
  // that is stored as IAMToken.
  EXPECT_EQ(*value, "Bearer new-access");
  EXPECT_EQ(refresher_->calls, (std::vector<std::string>{"iam https://iam.file r0"}));
  // Future is a key the kit does not know; it must come through the save unchanged.
  EXPECT_EQ(Host(), R"({
  "Future": true,
  "IAMEndpoint": "https://iam.file",
  "IAMRefreshToken": "new-refresh",
  "IAMToken": "Bearer new-access"
})");
  EXPECT_EQ(context->IAMToken(), "Bearer new-access");

  // The variable now overrides the endpoint in the file. The refresh token sent is the one the
  // first refresh stored, not r0.
  env_.Set("IAM_ENDPOINT", "https://iam.env");
  ASSERT_TRUE(context->RefreshIAMToken().has_value());
  EXPECT_EQ(refresher_->calls.back(), "iam https://iam.env new-refresh");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(PluginContextTest, FailedIAMRefreshStoresNothing) {
  const std::string host = R"({"IAMEndpoint":"https://iam","IAMRefreshToken":"r0","IAMToken":"t"})";
  auto context = Make(host);
  refresher_->failure = "Invalid token: expired";
  auto value = context->RefreshIAMToken();
  ASSERT_FALSE(value.has_value());
  EXPECT_EQ(value.error().message(), "Invalid token: expired");
  // Compared byte for byte: after a failed refresh the file is not even reformatted.
  EXPECT_EQ(Host(), host);
  EXPECT_EQ(context->IAMRefreshToken(), "r0");

  auto no_endpoint = Make(R"({"IAMRefreshToken":"r0"})");
  EXPECT_EQ(no_endpoint->RefreshIAMToken().error().message(), "IAM endpoint is not set");

  auto config = configuration::NewCoreConfig(env_, nullptr);
  auto without = createPluginContext(dir_.Join("p"), std::move(config), env_);
  // With an endpoint set, the missing refresher is the one thing left to fail. The context was
  // created without that argument.
  env_.Set("IAM_ENDPOINT", "https://iam.env");
  EXPECT_EQ(without->RefreshIAMToken().error().message(), "token refresh is not available");
}

TEST_F(PluginContextTest, UAARefreshUsesTheLoginServerAndStoresRaw) {
  auto unset = Make("{}", R"({"ConfigVersion":3,"Target":"https://api.cf"})");
  // Target alone is not enough for a refresh, although it is present here; the context below adds
  // the API version and the login server.
  EXPECT_EQ(unset->CF().RefreshUAAToken().error().message(),
            "CloudFoundry API endpoint is not set");

  auto context = Make("{}", R"({"ConfigVersion":3,"Target":"https://api.cf","APIVersion":"2",)"
                            R"("AuthorizationEndpoint":"https://login.cf","RefreshToken":"u0",)"
                            R"("Future":1})");
  auto value = context->CF().RefreshUAAToken();
  ASSERT_TRUE(value.has_value());
  EXPECT_EQ(*value, "Bearer new-access");
  // The request goes to the AuthorizationEndpoint and not to the Target.
  EXPECT_EQ(refresher_->calls.back(), "uaa https://login.cf u0");
  std::string cf = testutil::ReadFile(dir_.Join(".cf/config.json"));
  // The access token is stored with its type in front, while the refresh token is stored bare.
  EXPECT_NE(cf.find("\"AccessToken\": \"Bearer new-access\""), std::string::npos) << cf;
  EXPECT_NE(cf.find("\"RefreshToken\": \"new-refresh\""), std::string::npos) << cf;
  EXPECT_NE(cf.find("\"Future\": 1"), std::string::npos) << cf;
}

TEST_F(PluginContextTest, UnreadableHostFileStopsWithAConfigurationError) {
  testutil::WriteFile(dir_.Join("config.json"), "{oops");
  auto context = InitPluginContext("zendel", env_);
  // The broken file is not read while the context is built, so questions that do not need it still
  // get an answer.
  EXPECT_EQ(context->PluginDirectory(), dir_.Join("plugins/zendel"));
  try {
    // First use of the host file, and so the point where decoding fails.
    context->IAMToken();
    FAIL() << "expected a fatal stop";
  } catch (const base::FatalError& e) {
    EXPECT_EQ(std::string(e.what()).rfind("configuration error: cannot decode ", 0), 0u)
        << e.what();
  }
  // The host file is left as it was, unlike the plug-in's own file, which is replaced when it is
  // invalid.
  EXPECT_EQ(testutil::ReadFile(dir_.Join("config.json")), "{oops");
}

TEST_F(PluginContextTest, StoreLivesInThePluginDirectory) {
  auto context = Make("{}");
  ASSERT_TRUE(context->PluginConfig().Set("k", "v").ok());
  EXPECT_EQ(testutil::ReadFile(dir_.Join("plugins/zendel/config.json")), "{\n  \"k\": \"v\"\n}");
  // With nothing in the host file or the environment about it, the version check is on.
  EXPECT_TRUE(context->VersionCheckEnabled());
}

}  // namespace
}  // namespace sdk::plugin
