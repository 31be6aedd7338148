/*
 * Checks which stored texts the CF configuration record accepts and the exact layout it writes. A
 * text with ConfigVersion 2 is no error but empties the record, defaults included, while version 3
 * fills it.
 */
#include "sdk/configuration/cf_config_data.h"

#include <gtest/gtest.h>

namespace sdk::configuration {
namespace {

TEST(CFConfigDataTest, OtherFormatVersionsReadAsEmpty) {
  CFConfigData data = NewCFConfigData();
  ASSERT_TRUE(data.Unmarshal(R"({"ConfigVersion":2,"Target":"https://api.cf","AccessToken":"t",)"
                             R"("PluginRepos":[{"Name":"x","URL":"y"}]})")
                  .ok());
  EXPECT_EQ(data.Target, "");
  EXPECT_EQ(data.AccessToken, "");
  EXPECT_EQ(data.UAAOAuthClient, "") << "the reset clears the defaults too";
  EXPECT_TRUE(data.PluginRepos.empty());
  EXPECT_TRUE(data.raw.empty());

  // The same object is used again, so the reset must leave it able to take a version 3 text.
  ASSERT_TRUE(data.Unmarshal(R"({"ConfigVersion":3,"Target":"https://api.cf"})").ok());
  EXPECT_EQ(data.Target, "https://api.cf");
}

TEST(CFConfigDataTest, MarshalWritesVersionThreeAndOmitsAnEmptyQuotaGUID) {
  CFConfigData data = NewCFConfigData();
  data.OrganizationFields.QuotaDefinition.Name = "q";
  std::string text = data.Marshal().value();
  EXPECT_TRUE(text.starts_with("{\n  \"ConfigVersion\": 3,\n")) << text;
  EXPECT_NE(text.find(R"("UAAOAuthClient": "cf",)"), std::string::npos);
  // The match needs name to open the object with memory_limit right after it, so a guid written
  // ahead of name, even an empty one, would make it fail.
  EXPECT_NE(text.find("\"QuotaDefinition\": {\n      \"name\": \"q\",\n      \"memory_limit\": 0,"),
            std::string::npos);
  EXPECT_TRUE(text.ends_with(",\n  \"MinRecommendedCLIVersion\": \"\"\n}")) << text;

  data.OrganizationFields.QuotaDefinition.GUID = "g";
  EXPECT_NE(data.Marshal().value().find("\"guid\": \"g\""), std::string::npos);
}

}  // namespace
}  // namespace sdk::configuration
