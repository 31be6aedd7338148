/*
 * Checks the JSON form of the main configuration record: the members it writes and their order,
 * how loosely it matches keys, and what its raw copy holds. Unmarshal fills both the members and
 * raw from the text, PrepareSave rebuilds raw from the members, and Marshal writes the members out
 * as indented text.
 */
#include "sdk/configuration/nb_config_data.h"

#include <gtest/gtest.h>

namespace sdk::configuration {
namespace {

// Every member, in declared order, as this kit writes it.
constexpr const char* kFullFile = R"({
  "APIEndpoint": "https://api.example",
  "ConsoleEndpoint": "https://console.example",
  "CloudType": "public",
  "CloudName": "nimbra",
  "Region": "us-south",
  "RegionID": "r-1",
  "IAMEndpoint": "https://iam.example",
  "IAMToken": "Bearer a.b.c",
  "IAMRefreshToken": "refresh",
  "Account": {
    "GUID": "acc",
    "Name": "A \u003c\u0026\u003e B",
    "Owner": "owner@example"
  },
  "ResourceGroup": {
    "GUID": "rg",
    "Name": "default",
    "State": "ACTIVE",
    "Default": true,
    "QuotaID": "quota"
  },
  "VentraTargeted": true,
  "VentraEnvID": "ventra-1",
  "PluginRepos": [
    {
      "Name": "repo",
      "URL": "https://repo.example"
    }
  ],
  "SSLDisabled": true,
  "Locale": "fr_FR",
  "Trace": "/tmp/trace.log",
  "ColorEnabled": "false",
  "HTTPTimeout": 60,
  "CLIInfoEndpoint": "https://info.example",
  "CheckCLIVersionDisabled": true,
  "UsageStatsDisabled": true,
  "SDKVersion": "0.3.0",
  "UpdateCheckInterval": 86400000000000,
  "UpdateRetryCheckInterval": 3600000000000,
  "UpdateNotificationInterval": 604800000000000
})";

TEST(NBConfigDataTest, RoundTripKeepsEveryMemberInDeclaredOrder) {
  NBConfigData data;
  ASSERT_TRUE(data.Unmarshal(kFullFile).ok());
  EXPECT_EQ(data.Account.Name, "A <&> B");
  EXPECT_TRUE(data.ResourceGroup.Default);
  // The value does not fit in 32 bits, so the member needs a 64-bit type.
  EXPECT_EQ(data.UpdateCheckInterval, 86400000000000);
  EXPECT_EQ(data.Marshal().value(), kFullFile);
}

TEST(NBConfigDataTest, NewRecordWritesEveryMemberEmpty) {
  std::string text = NewNBConfigData().Marshal().value();
  EXPECT_TRUE(text.starts_with("{\n  \"APIEndpoint\": \"\",\n")) << text;
  EXPECT_NE(text.find("\"Account\": {\n    \"GUID\": \"\",\n"), std::string::npos);
  // A list that was never set is written as null, not as [].
  EXPECT_NE(text.find("\"PluginRepos\": null,"), std::string::npos);
  EXPECT_TRUE(text.ends_with(",\n  \"UpdateNotificationInterval\": 0\n}")) << text;
}

TEST(NBConfigDataTest, KeysMatchIgnoringCaseAndRawKeepsEveryKey) {
  NBConfigData data;
  ASSERT_TRUE(data.Unmarshal(R"({"iamtoken":"t","Future":{"x":[1]},"Locale":"de"})").ok());
  // The lower-case key fills the member, while raw keeps the key spelled as it was read.
  EXPECT_EQ(data.IAMToken, "t");
  EXPECT_EQ(data.Locale, "de");
  // The JSON library compares integers and floating-point numbers by value, so 1 and 1.0 are equal
  // here.
  EXPECT_EQ(data.raw,
            nlohmann::json::parse(R"({"iamtoken":"t","Future":{"x":[1.0]},"Locale":"de"})"));
}

TEST(NBConfigDataTest, PrepareSaveStampsTheKitVersionAndRebuildsRaw) {
  NBConfigData data;
  ASSERT_TRUE(data.Unmarshal(R"({"Future":1,"Locale":"de"})").ok());
  data.PrepareSave();
  EXPECT_EQ(data.SDKVersion, "0.3.0");
  // Only declared members survive the rebuild, so a key that Unmarshal had kept in raw is gone
  // after PrepareSave.
  EXPECT_FALSE(data.raw.contains("Future"));
  EXPECT_EQ(data.raw["SDKVersion"], "0.3.0");
  // Account was not in the input, yet it appears with its members empty.
  EXPECT_EQ(data.raw["Account"], nlohmann::json::parse(R"({"GUID":"","Name":"","Owner":""})"));
}

TEST(NBConfigDataTest, WrongTypesAndNonObjectsAreErrors) {
  NBConfigData data;
  // A number in quotes is not converted, and an empty text is an error, not an empty record.
  EXPECT_FALSE(data.Unmarshal(R"({"HTTPTimeout":"60"})").ok());
  EXPECT_FALSE(data.Unmarshal("[]").ok());
  EXPECT_FALSE(data.Unmarshal("").ok());
}

}  // namespace
}  // namespace sdk::configuration
