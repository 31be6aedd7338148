/*
 * Follows Tfunc from a list of locales to the kit file it picks, loads into the store and
 * translates from. English is loaded first with LoadKitFile, as the language to fall back on. The
 * fixture works on a small set of files in memory, one of them broken, to pin the search order and
 * the fatal errors; the last test repeats the search over the embedded files.
 */
#include "sdk/i18n/tfunc.h"

#include <gtest/gtest.h>

namespace sdk::i18n {
namespace {

// The word goes into the JSON as it is, so it must not contain quotes or backslashes.
std::string File(const std::string& word) {
  return R"([{"id": "OK", "translation": ")" + word + R"("}])";
}

class TfuncTest : public ::testing::Test {
 protected:
  TfuncTest()
      : assets_({{"i18n/resources/en_US.all.json", File("OK")},
                 {"i18n/resources/pt_BR.all.json", File("Certo")},
                 {"i18n/resources/zh_Hans.all.json", File("好")},
                 {"i18n/resources/zh_Hant.all.json", File("好的")},
                 {"i18n/resources/fr_FR.all.json", "broken"},
                 {"plugin/i18n/resources/de_DE.all.json", File("Gut")}}) {
    LoadKitFile(store_, assets_, kKitEnglishFile);
  }
  std::string Ok(const std::vector<std::string>& locales) {
    return Tfunc(store_, assets_, locales)("OK", {});
  }
  Store store_;
  MemoryAssets assets_;
};

TEST_F(TfuncTest, ChoosesKitFileByTag) {
  EXPECT_EQ(Ok({"pt_BR"}), "Certo");
  EXPECT_EQ(Ok({"pt_PT"}), "Certo");  // pt-pt has no file; the broader pt finds pt_BR
  // Neither zh_TW nor zh_SG has a file of its own; Taiwan is led to the traditional script and
  // Singapore to the simplified one.
  EXPECT_EQ(Ok({"zh_TW"}), "好的");
  EXPECT_EQ(Ok({"", "zh-hant-hk"}), "好的");  // the most specific form is tried first
  EXPECT_EQ(Ok({"zh_SG"}), "好");
  EXPECT_EQ(Ok({"zh"}), "好");
}

TEST_F(TfuncTest, FallsBackToEnglish) {
  EXPECT_EQ(Ok({}), "OK");
  EXPECT_EQ(Ok({"en_US", "pt_BR"}), "OK");  // en_US stops the search
  EXPECT_EQ(Ok({"ja_JP"}), "OK");
  EXPECT_EQ(Ok({"de_DE"}), "OK");  // plug-in files are not kit files
  // A German file exists among the assets, but under the plug-in's directory, so the search must
  // neither pick it nor load it.
  EXPECT_FALSE(store_.HasFile("plugin/i18n/resources/de_DE.all.json"));
}

TEST_F(TfuncTest, LaterLocaleIsTriedWhenEarlierHasNoFile) {
  EXPECT_EQ(Ok({"ja_JP", "pt_BR"}), "Certo");
}

TEST_F(TfuncTest, UnloadableKitFilesAreFatal) {
  try {
    // The broken French file does no harm in the other tests, since a kit file is read when a
    // locale picks it and not before.
    Ok({"fr_FR"});
    FAIL() << "no fatal error";
  } catch (const base::FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "Could not load translations 'i18n/resources/fr_FR.all.json': Invalid translation "
                 "file \"i18n/resources/fr_FR.all.json\": not valid JSON");
  }
  try {
    // Here the file is missing altogether, which is reported as an asset error and not as a
    // translation error.
    LoadKitFile(store_, assets_, "i18n/resources/es_ES.all.json");
    FAIL() << "no fatal error";
  } catch (const base::FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "Could not load asset 'i18n/resources/es_ES.all.json': Asset "
                 "i18n/resources/es_ES.all.json not found");
  }
}

// The embedded kit files under the matching rules: every supported language finds its own
// file, and regional variants without one find their language's.
TEST(EmbeddedTfuncTest, LocalesFindTheirKitFiles) {
  EmbeddedAssets assets;
  auto failed = [&](const std::vector<std::string>& locales, const std::string& file) {
    // A second store holding the wanted file alone supplies the expected text, so the test need
    // not repeat any translation.
    Store expected_store;
    LoadKitFile(expected_store, assets, "i18n/resources/" + file + ".all.json");
    Store store;
    LoadKitFile(store, assets, kKitEnglishFile);
    EXPECT_EQ(Tfunc(store, assets, locales)("FAILED", {}),
              expected_store.Bind(file)("FAILED", {}))
        << locales.front();
  };
  for (const char* locale : {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR",
                             "zh_Hans", "zh_Hant"}) {
    failed({locale}, locale);
  }
  failed({"pt_PT"}, "pt_BR");
  failed({"de-AT"}, "de_DE");
  failed({"zh_TW"}, "zh_Hant");
  failed({"zh_CN"}, "zh_Hans");
  failed({"FR-fr"}, "fr_FR");
  // No Dutch file exists, so the English one loaded above answers.
  failed({"nl_NL"}, "en_US");
}

}  // namespace
}  // namespace sdk::i18n
