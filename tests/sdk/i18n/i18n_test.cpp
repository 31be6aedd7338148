/*
 * Checks the embedded English kit file and the process-wide T function that Init sets up. One test
 * reads the file from the embedded data and checks its shape, order and contents; the other goes
 * through Init and T as a program would. Init changes a function shared by the whole process, so
 * the fixture puts a plain template filler back after each test, and the tests do not depend on
 * their order.
 */
#include "sdk/i18n/i18n.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>

#include "base/embedded.h"
#include "sdk/i18n/template.h"
#include "sdk/i18n/tfunc.h"

namespace sdk::i18n {
namespace {

// The kit's process-wide function goes back to the start-up default after each test.
class KitTranslationTest : public ::testing::Test {
 protected:
  void TearDown() override {
    SetT([](std::string_view id, const Data& data) { return FillTemplate(id, data); });
  }
};

TEST_F(KitTranslationTest, EnglishFileIsWellFormedSortedAndComplete) {
  auto content = base::ReadEmbedded(kKitEnglishFile);
  ASSERT_TRUE(content.has_value()) << content.error().message();
  nlohmann::json doc = nlohmann::json::parse(*content);
  ASSERT_TRUE(doc.is_array());
  std::map<std::string, std::string> entries;
  std::string previous;
  for (const nlohmann::json& item : doc) {
    ASSERT_EQ(item.size(), 2u) << item.dump();
    std::string id = item.at("id").get<std::string>();
    EXPECT_TRUE(entries.emplace(id, item.at("translation").get<std::string>()).second)
        << "duplicate " << id;
    // Strictly less, so the ids must ascend by byte value; previous starts empty, so an empty
    // first id fails as well.
    EXPECT_LT(previous, id) << "not sorted";
    previous = id;
  }
  for (const char* id : {"OK", "FAILED", "Could not read from input: ", "\nEnter a number",
                         "Please enter a number between 1 to {{.Count}}.",
                         "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n",
                         "Unable to save plugin config: ", "Invalid grant type: ",
                         "External authentication failed. Error code: {{.ErrorCode}}, message: "
                         "{{.Message}}"}) {
    ASSERT_TRUE(entries.contains(id)) << id;
    // An English text is its own id, so the translation must repeat it exactly, placeholders and
    // line breaks included.
    EXPECT_EQ(entries[id], id);
  }
}

TEST_F(KitTranslationTest, InitMakesEnglishTheKitLanguage) {
  Init();
  EXPECT_EQ(T("OK"), "OK");
  EXPECT_EQ(T("Please enter a number between 1 to {{.Count}}.", {{"Count", "3"}}),
            "Please enter a number between 1 to 3.");
  // Not a kit text: shown as it is, placeholders and all.
  EXPECT_EQ(T("Unknown {{.X}}", {{"X", "1"}}), "Unknown {{.X}}");
}

}  // namespace
}  // namespace sdk::i18n
