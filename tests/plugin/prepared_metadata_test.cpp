/*
 * Checks the stored answers to the host's metadata request against freshly computed ones, and the
 * rules for when a stored answer may be used. The first test computes the answer for each stored
 * locale, then runs the plugin's SendMetadata command under a crowded configuration and expects
 * the same bytes from both. The second gives PreparedAnswer a small table of its own and varies
 * configuration, environment and colours. Both change process-wide settings, which the fixture
 * puts back after each test.
 */
#include "plugin/prepared_metadata.h"

#include <gtest/gtest.h>

#include <sstream>

#include "plugin/commands/flag/catalogue.h"
#include "plugin/entry.h"
#include "plugin/kt_plugin.h"
#include "sdk/plugin/protocol.h"
#include "sdk/terminal/color.h"
#include "support/test_util.h"

namespace plugin {
namespace {

using testutil::TempDir;
using testutil::WriteFile;

class PreparedMetadataTest : public ::testing::Test {
 protected:
  // Computing an answer leaves the process's texts in its language.
  void TearDown() override {
    // Colours and texts belong to the process, so a setting left behind here would reach whichever
    // test runs next.
    sdk::terminal::SetColorsEnabled(false);
    InitTexts();
    commands::flag::Reload();
  }
};

TEST_F(PreparedMetadataTest, EveryLanguageHasItsAnswerAndABusyHostGetsTheSame) {
  // The fixed count keeps an empty or shortened table from passing simply because the loop has
  // nothing to compare.
  ASSERT_EQ(PreparedMetadataAnswers().size(), 10u);
  for (const PreparedMetadata& prepared : PreparedMetadataAnswers()) {
    SCOPED_TRACE(std::string(prepared.locale));
    auto computed = ComputeMetadataAnswer(prepared.locale);
    ASSERT_TRUE(computed.has_value()) << computed.error().message();
    EXPECT_EQ(*computed, prepared.answer);
    // Nothing else a host may have set changes the answer: a signed-in configuration with a
    // region and a group, another host name, a system language.
    TempDir home;
    WriteFile(home.Join("config.json"),
              R"({"Locale": ")" + std::string(prepared.locale) + R"(", "Region": "eu-de",
                  "APIEndpoint": "https://api.example.test", "IAMToken": "Bearer x",
                  "Account": {"GUID": "a-1", "Name": "acme"},
                  "ResourceGroup": {"GUID": "g-1", "Name": "default"}})");
    base::MapEnvironment env;
    env.Set("SKYCTL_CONFIG_HOME", home.path().string());
    env.Set("SKYCTL_CLI", "orvane");
    env.Set("SKYCTL_PLUGIN_NAMESPACE", "catalog");
    // LANG stays French in each round, so a match for another locale also shows that the
    // configured Locale outranks the system language.
    env.Set("LANG", "fr_FR.UTF-8");
    std::ostringstream out;
    KtPlugin plugin(env);
    ASSERT_EQ(sdk::plugin::StartWithArgs(plugin, {"SendMetadata"}, out, env), 0);
    EXPECT_EQ(out.str(), prepared.answer);
  }
}

TEST_F(PreparedMetadataTest, OnlyTheCommonStartTakesAPreparedAnswer) {
  // The answers are short markers, so a result such as "JA" tells at once which row was picked.
  const PreparedMetadata table[] = {{"de_DE", "DE"}, {"en_US", "EN"}, {"ja_JP", "JA"}};
  struct Case {
    const char* name;
    const char* config;  // the host's configuration file
    std::map<std::string, std::string> env;
    bool colors;
    // Left as {}, this expects no prepared answer at all, which is different from an empty one.
    std::optional<std::string> want;
  } cases[] = {
      {"configured language", R"({"Locale": "ja_JP"})", {}, false, "JA"},
      {"system language", R"({"Locale": ""})", {{"LANG", "de_DE.UTF-8"}}, false, "DE"},
      {"no configuration yet", nullptr, {}, false, "EN"},
      {"beta level set", R"({"Locale": "ja_JP"})", {{"KT_BETA_VERSION", "1"}}, false, {}},
      {"colours on", R"({"Locale": "ja_JP"})", {}, true, {}},
      {"language without an answer", R"({"Locale": "ko_KR"})", {}, false, {}},
      {"configuration unreadable", R"({"Locale": )", {}, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TempDir home;
    // A null config writes no file, and that start still gets the English answer. A file cut off
    // in the middle of its JSON gets none.
    if (c.config != nullptr) WriteFile(home.Join("config.json"), c.config);
    base::MapEnvironment env;
    env.Set("SKYCTL_CONFIG_HOME", home.path().string());
    for (const auto& [name, value] : c.env) env.Set(name, value);
    // Set in every round, so the row that turns colours on cannot influence the rows after it.
    sdk::terminal::SetColorsEnabled(c.colors);
    auto answer = PreparedAnswer(table, env);
    EXPECT_EQ(answer ? std::optional<std::string>(*answer) : std::nullopt, c.want);
  }
  EXPECT_FALSE(PreparedAnswer({}, base::MapEnvironment()).has_value());
}

}  // namespace
}  // namespace plugin
