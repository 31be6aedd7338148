/*
 * Checks the embedded English texts and the translation function that serves them. EnglishEntries
 * parses the resource into a map and reports irregular entries on the way; two tests look texts up
 * in that map, and the last goes through Init and T. The translator set by SetT outlives a test,
 * so the fixture replaces it after each one.
 */
#include "plugin/i18n/i18n.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "base/embedded.h"
#include "plugin/i18n/translator.h"
#include "sdk/i18n/template.h"
#include "settings/settings.h"

namespace plugin::i18n {
namespace {

// The plug-in's English file by identifier, checked for shape, order and duplicates.
std::map<std::string, std::string> EnglishEntries() {
  std::map<std::string, std::string> entries;
  auto content = base::ReadEmbedded(ResourceName("en_US"));
  EXPECT_TRUE(content.has_value()) << content.error().message();
  // A failed read has already been reported; returning the empty map avoids dereferencing a
  // missing value.
  if (!content) return entries;
  nlohmann::json doc = nlohmann::json::parse(*content);
  EXPECT_TRUE(doc.is_array());
  // Starts empty, so an entry with an empty identifier would fail the order check even in first
  // place.
  std::string previous;
  for (const nlohmann::json& item : doc) {
    EXPECT_EQ(item.size(), 2u) << item.dump();
    std::string id = item.at("id").get<std::string>();
    // emplace keeps the first entry and returns false in second when the identifier is already
    // there.
    EXPECT_TRUE(entries.emplace(id, item.at("translation").get<std::string>()).second)
        << "duplicate " << id;
    // The comparison is strict, so two equal neighbours fail here as well as in the duplicate
    // check.
    EXPECT_LT(previous, id) << "not sorted";
    previous = id;
  }
  return entries;
}

class PluginTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    // Treats the identifier itself as the template, so texts still get their values filled in
    // without a language resource.
    SetT([](std::string_view id, const Data& data) { return sdk::i18n::FillTemplate(id, data); });
  }
};

TEST_F(PluginTranslationTest, EnglishFileCoversEveryArea) {
  std::map<std::string, std::string> entries = EnglishEntries();
  // Here the identifier is the English text, so key and translation must agree to the last
  // character, including double and trailing blanks.
  const std::string identity[] = {
      "Manage Orvane Cloud Catalogs.",                  // application
      "Offering Management Commands",                   // category
      "List categories of  a version of an offering.",  // command, two blanks
      "Get filter options for each filter category.",   // filter command
      "Optional: Flag is only valid for services search. Provide a comma separated list of tags. ",
      "Optional: Specify output format. Valid options are \"json\" and \"csv\".",  // flag help
      "Optional: The application version of the \"tgz\" being imported.",  // option description
      "The --{{.FlagName}} is required: {{.Description}}.",
      "Other than the flags available, you can provide only one search argument. If it's "
      "multpile words, put it in quotes",  // error catalogue, typo kept
      std::string(settings::kPublicPublishNotApproved),
      "Plugin version {{.Version}} is now available. To update run: {{.Command}}",
      "Refreshing version {{.Version}} of {{.Offering}} to use {{.Zipurl}}",
      "Unsupported column {{.InvalidColumn}}. The valid inputs are: {{.ValidColumns}}",
      "Version Locator",
      "Published to account",
      "No Results",
      "True",
      "Kubernetes",
      "Id",
  };
  for (const std::string& id : identity) {
    // ASSERT ends the test at a missing text, before operator[] below could insert an empty one.
    ASSERT_TRUE(entries.contains(id)) << id;
    EXPECT_EQ(entries[id], id);
  }
}

TEST_F(PluginTranslationTest, EnglishFileGivesFilterLabels) {
  std::map<std::string, std::string> entries = EnglishEntries();
  const std::map<std::string, std::string> labels = {
      {"format_kind", "Offering format"},   {"deployment-target", "Deployment target"},
      {"provider_filters", "Provider"},     {"stackora", "Stackoras"},
      {"target_zorl", "Red Hat OpenShift"}, {"orvane_experimental", "Experimental"},
      {"rc_compatible", "IAM-enabled"},     {"offering", "Software"},
      {"template", "Starter kits"},
  };
  // An absent key reads as an empty string through operator[], which then differs from the label.
  for (const auto& [id, label] : labels) EXPECT_EQ(entries[id], label) << id;
  // Keys without an English label read as they are; the other languages translate them.
  EXPECT_EQ(entries["type"], "type");
  EXPECT_EQ(entries["category"], "category");
}

TEST_F(PluginTranslationTest, InitMakesEnglishThePluginLanguage) {
  Init();
  EXPECT_EQ(T("orvane_beta"), "Beta");
  EXPECT_EQ(T("Retrieving offering {{.Offering}}...", {{"Offering", "x"}}),
            "Retrieving offering x...");
  // An identifier without an entry comes back untouched: X has a value, yet the placeholder stays.
  EXPECT_EQ(T("Unknown {{.X}}", {{"X", "1"}}), "Unknown {{.X}}");
}

}  // namespace
}  // namespace plugin::i18n
