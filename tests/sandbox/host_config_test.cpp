/*
 * Writes the host's configuration directory for a sandbox and reads the files back. The caller
 * supplies the address and the access token, while the account, resource group and refresh token
 * come from the data set. The certificate is written in a second step, into the directory the
 * first one made.
 */
#include "sandbox/host_config.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "sandbox/seed.h"
#include "support/test_util.h"

namespace sandbox {
namespace {

TEST(SandboxHostConfigTest, WritesTheHostLayoutForTheSandbox) {
  testutil::TempDir dir;
  DataSet data = Seed();
  // "home" does not exist yet, so writing the configuration has to create it.
  ASSERT_TRUE(WriteHostConfig(dir.Join("home"), "http://127.0.0.1:4321", data, "jwt").ok());
  // ordered_json keeps the keys in file order. The plain json type would sort them, and the
  // comparison below could not check the layout.
  auto config = nlohmann::ordered_json::parse(testutil::ReadFile(dir.Join("home/config.json")));

  std::vector<std::string> keys;
  for (const auto& item : config.items()) keys.push_back(item.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"APIEndpoint",
                                            "ConsoleEndpoint",
                                            "CloudType",
                                            "CloudName",
                                            "Region",
                                            "RegionID",
                                            "IAMEndpoint",
                                            "IAMToken",
                                            "IAMRefreshToken",
                                            "Account",
                                            "ResourceGroup",
                                            "VentraTargeted",
                                            "VentraEnvID",
                                            "PluginRepos",
                                            "SSLDisabled",
                                            "Locale",
                                            "Trace",
                                            "ColorEnabled",
                                            "HTTPTimeout",
                                            "CLIInfoEndpoint",
                                            "CheckCLIVersionDisabled",
                                            "UsageStatsDisabled",
                                            "SDKVersion",
                                            "UpdateCheckInterval",
                                            "UpdateRetryCheckInterval",
                                            "UpdateNotificationInterval"}));
  // Both endpoints lead to the same sandbox address, so API calls and sign-in reach one server.
  EXPECT_EQ(config["APIEndpoint"], "http://127.0.0.1:4321");
  EXPECT_EQ(config["IAMEndpoint"], "http://127.0.0.1:4321");
  // The token is passed in bare, and the writer puts "Bearer " in front of it.
  EXPECT_EQ(config["IAMToken"], "Bearer jwt");
  EXPECT_EQ(config["IAMRefreshToken"], data.RefreshToken);
  EXPECT_EQ(config["Account"]["GUID"], data.User.AccountID);
  EXPECT_EQ(config["ResourceGroup"]["GUID"], data.User.ResourceGroupID);
  EXPECT_EQ(config["ResourceGroup"]["Name"], data.User.ResourceGroupName);
  EXPECT_EQ(config["Locale"], "en_US");
  EXPECT_EQ(config["SDKVersion"], "0.3.0");
}

TEST(SandboxHostConfigTest, WritesTheAuthorityBesideTheConfiguration) {
  testutil::TempDir dir;
  // This has to run first because it creates the directory that the certificate goes into.
  ASSERT_TRUE(WriteHostConfig(dir.Join("home"), "https://127.0.0.1:4321", Seed(), "jwt").ok());
  auto written = WriteAuthorityCertificate(dir.Join("home"), "-----BEGIN CERTIFICATE-----\n");
  ASSERT_TRUE(written.has_value()) << written.error().message();
  EXPECT_EQ(*written, dir.Join("home/ca.pem"));
  EXPECT_EQ(testutil::ReadFile(*written), "-----BEGIN CERTIFICATE-----\n");
  // Unlike the configuration writer, this one does not create a missing directory but reports an
  // error.
  EXPECT_FALSE(WriteAuthorityCertificate(dir.Join("nowhere"), "pem").has_value());
}

}  // namespace
}  // namespace sandbox
