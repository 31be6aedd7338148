// The plug-in in every language through the executable: the host's configured language or,
// when it has none, the environment's, chooses the texts of help and messages; the error
// catalogue stays English; the kit's texts follow the host's language from the start of a run; a
// configured language without texts stops the plug-in.

#include <gmock/gmock.h>

#include "e2e/e2e_util.h"
#include "sdk/i18n/assets.h"
#include "sdk/i18n/store.h"

namespace e2e {
namespace {

using ::testing::HasSubstr;
using ::testing::Not;

const char* const kLocales[] = {"de_DE", "en_US", "es_ES", "fr_FR",   "it_IT",
                                "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// The text of `id` in the embedded file `prefix<locale>.all.json`, filled with `data`.
std::string Text(const std::string& prefix, const std::string& locale, const std::string& id,
                 const sdk::i18n::Data& data = {}) {
  const std::string name = prefix + locale + ".all.json";
  sdk::i18n::Store store;
  auto content = sdk::i18n::EmbeddedAssets().Read(name);
  EXPECT_TRUE(content.has_value()) << name;
  if (!content) return id;
  EXPECT_TRUE(store.AddFile(name, *content).ok()) << name;
  return store.Bind(locale)(id, data);
}
std::string Plugin(const std::string& locale, const std::string& id,
                   const sdk::i18n::Data& data = {}) {
  return Text("plugin/i18n/resources/", locale, id, data);
}
std::string Kit(const std::string& locale, const std::string& id) {
  return Text("i18n/resources/", locale, id);
}

const char kGetDescription[] = "View the details of an offering.";

class LanguagesTest : public SandboxTest {
 protected:
  testutil::ProcessResult OfferingHelp(std::map<std::string, std::optional<std::string>> env = {}) {
    return Run({"get", "--help"}, "catalog offering", std::move(env));
  }
};

TEST_F(LanguagesTest, HelpAndMessagesComeInTheHostLanguage) {
  for (const std::string locale : kLocales) {
    SCOPED_TRACE(locale);
    SignIn(3600, locale);
    const bool english = locale == "en_US";

    auto help = OfferingHelp();
    EXPECT_EQ(help.status, 0) << help.err;
    EXPECT_THAT(help.out, HasSubstr(Plugin(locale, kGetDescription)));
    if (!english) EXPECT_THAT(help.out, Not(HasSubstr(kGetDescription)));

    // A message of the command with its placeholders filled, under the kit's status word.
    auto search = Run({"search", "--col", "bogus"});
    EXPECT_EQ(search.status, 1);
    const std::string unsupported = Plugin(
        locale, "Unsupported column {{.InvalidColumn}}. The valid inputs are: {{.ValidColumns}}",
        {{"InvalidColumn", "bogus"}, {"ValidColumns", "group provider tags"}});
    EXPECT_EQ(search.err, Kit(locale, "FAILED") + "\n" + unsupported + "\n\n");
    EXPECT_THAT(unsupported, Not(HasSubstr("{{")));
    if (!english) EXPECT_THAT(search.err, Not(HasSubstr("Unsupported column")));

    // The error catalogue is built before the host's language is known: it stays English.
    auto missing =
        Run({"get", "--catalog", "Dev Catalog", "--offering", "nope"}, "catalog offering");
    EXPECT_EQ(missing.status, 1);
    EXPECT_THAT(missing.err, HasSubstr("Could not find the offering specified."));
  }
}

TEST_F(LanguagesTest, WithoutAHostLanguageTheEnvironmentChooses) {
  SignIn(3600, "");
  struct Case {
    const char* variable;
    const char* value;
    const char* locale;
  } cases[] = {
      {"LANG", "de_AT.UTF-8", "de_DE"},
      {"LC_ALL", "zh_TW.UTF-8", "zh_Hant"},
      {"LANG", "zh", "zh_Hans"},
      {"LC_MESSAGES", "pt_PT", "pt_BR"},
      {"LANG", "fr_FR.UTF-8@euro", "fr_FR"},
      {"LANG", "nl_NL.UTF-8", "en_US"},
      {"LANG", "C", "en_US"},
      {"LANG", "\xff\xfe", "en_US"},
  };
  for (const Case& c : cases) {
    auto help = OfferingHelp({{c.variable, c.value}});
    EXPECT_EQ(help.status, 0) << c.value << help.err;
    EXPECT_THAT(help.out, HasSubstr(Plugin(c.locale, kGetDescription))) << c.value;
  }
}

// The kit's texts follow the host's language before the run shows anything: the trace logger's
// warning about a file it cannot open comes first.
TEST_F(LanguagesTest, TheTraceFileWarningComesInTheHostLanguage) {
  const std::string path = home_.Join("missing/trace.log");
  const std::string id = "An error occurred when creating log file '{{.Path}}':\n{{.Error}}\n\n";
  for (const std::string locale : {"de_DE", "ja_JP"}) {
    SignIn(3600, locale);
    auto help = Run({"help"}, "catalog", {{"SKYCTL_TRACE", path}});
    EXPECT_EQ(help.status, 0) << locale << help.err;
    const std::string warning =
        Text("i18n/resources/", locale, id,
             {{"Path", path}, {"Error", "open " + path + ": No such file or directory"}});
    EXPECT_NE(warning.find("trace.log"), std::string::npos) << warning;
    EXPECT_EQ(help.err.rfind(warning, 0), 0u) << locale << "\n" << help.err;
  }
}

TEST_F(LanguagesTest, AConfiguredLanguageWithoutTextsStopsThePlugin) {
  for (const std::string locale : {"FR-fr", "fr_fr.UTF-8", "%garbage", " ", "xx_YY"}) {
    SignIn(3600, locale);
    const std::string fatal = "Asset plugin/i18n/resources/" + locale + ".all.json not found";
    auto metadata = Zendel({"SendMetadata"});
    EXPECT_EQ(metadata.status, 2) << locale;
    EXPECT_THAT(metadata.err, HasSubstr(fatal)) << locale;
    // During a command the stop is reported on standard output with status 1.
    auto list = Run({"list"});
    EXPECT_EQ(list.status, 1) << locale;
    EXPECT_EQ(list.out, fatal + "\n") << locale;
  }
}

}  // namespace
}  // namespace e2e
