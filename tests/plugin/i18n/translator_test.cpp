/*
 * Checks which locale is chosen and how its texts are loaded. ChooseLocale weighs the configured
 * value against the detector's answers, and NewTranslator reads the JSON asset of the chosen
 * locale into a store and returns the lookup function. A detector with fixed answers and assets
 * held in memory keep the machine's own settings and the embedded resources out of these tests,
 * except for the last one, which reads the embedded English.
 */
#include "plugin/i18n/translator.h"

#include <gtest/gtest.h>

namespace plugin::i18n {
namespace {

// Gives back the two answers it was built with. They are independent, so a case can supply a
// locale without a language.
class FakeDetector : public detection::LocaleDetector {
 public:
  FakeDetector(std::optional<std::string> locale, std::optional<std::string> language)
      : locale_(std::move(locale)), language_(std::move(language)) {}
  std::optional<std::string> DetectLocale() const override { return locale_; }
  std::optional<std::string> DetectLanguage() const override { return language_; }

 private:
  std::optional<std::string> locale_;
  std::optional<std::string> language_;
};

TEST(TranslatorTest, ChoosesLocale) {
  struct Case {
    // Missing and empty are different: nullopt gives en_US whatever the detector says, while ""
    // hands the choice to the detector.
    std::optional<std::string> context;
    std::optional<std::string> locale;
    std::optional<std::string> language;
    const char* chosen;
  } cases[] = {
      {std::nullopt, "fr-FR", "fr", "en_US"},  // no context: detection is not asked
      {"ja_JP", "fr-FR", "fr", "ja_JP"},
      {"xx_YY", std::nullopt, std::nullopt, "xx_YY"},  // configured: used as given
      {"", "fr-FR", "fr", "fr_FR"},
      {"", "FR-fr", std::nullopt, "fr_FR"},
      {"", "de-AT", "de", "de_DE"},
      {"", "zh-TW", "zh", "zh_Hant"},
      {"", "zh-HK", "zh", "zh_Hant"},
      {"", "zh-CN", "zh", "zh_Hans"},
      {"", "zh-SG", "zh", "zh_Hans"},
      {"", "zh", "zh", "zh_Hans"},
      {"", "pt-PT", "pt", "pt_BR"},
      {"", "PT", "PT", "pt_BR"},
      {"", "nl-NL", "nl", "en_US"},
      {"", "fra", "fra", "en_US"},
      {"", std::nullopt, std::nullopt, "en_US"},
  };
  // Detected values match without regard to case, and an unlisted region falls to the supported
  // one of its language: de-AT gives de_DE and pt-PT gives pt_BR. For Chinese the region picks the
  // script, TW and HK the traditional one, CN, SG and none the simplified one. "fra" is not taken
  // for "fr" and ends at en_US.
  for (const Case& c : cases) {
    FakeDetector detector(c.locale, c.language);
    EXPECT_EQ(ChooseLocale(c.context, detector), c.chosen)
        << c.context.value_or("<none>") << " " << c.locale.value_or("<none>");
  }
}

class NewTranslatorTest : public ::testing::Test {
 protected:
  NewTranslatorTest()
      : assets_(
            {{"plugin/i18n/resources/en_US.all.json", R"([{"id": "Name", "translation": "Name"}])"},
             {"plugin/i18n/resources/de_DE.all.json",
              R"([{"id": "Name", "translation": "Bezeichnung"},
                      {"id": "Hi {{.Who}}", "translation": "Hallo {{.Who}}"}])"},
             {"plugin/i18n/resources/it_IT.all.json", R"({"id": "Name"})"}}) {}
  // googletest builds a new fixture object for each test, so nothing loaded by one test is present
  // in another.
  sdk::i18n::Store store_;
  sdk::i18n::MemoryAssets assets_;
  FakeDetector nothing_{std::nullopt, std::nullopt};
};

TEST_F(NewTranslatorTest, LoadsTheChosenLocale) {
  FakeDetector austria("de-AT", "de");
  TranslateFunc t = NewTranslator(store_, assets_, "", austria);
  EXPECT_EQ(t("Name", {}), "Bezeichnung");
  EXPECT_EQ(t("Hi {{.Who}}", {{"Who", "Bo"}}), "Hallo Bo");
  EXPECT_EQ(t("Missing", {}), "Missing");
  // Without a context the German detector is ignored. The English asset has no such entry, so the
  // identifier returns with its placeholder unfilled.
  EXPECT_EQ(NewTranslator(store_, assets_, std::nullopt, austria)("Hi {{.Who}}", {}),
            "Hi {{.Who}}");
  EXPECT_TRUE(store_.HasFile("plugin/i18n/resources/en_US.all.json"));
}

TEST_F(NewTranslatorTest, ConfiguredLocaleWithoutFileIsFatal) {
  // A configured locale is taken as given and does not fall back to English. The try block is
  // there because EXPECT_THROW does not compare the message.
  try {
    NewTranslator(store_, assets_, "fr_FR", nothing_);
    FAIL() << "no fatal error";
  } catch (const base::FatalError& e) {
    EXPECT_STREQ(e.what(), "Asset plugin/i18n/resources/fr_FR.all.json not found");
  }
}

TEST_F(NewTranslatorTest, UnparsableFileIsFatal) {
  // The it_IT asset holds a single object without a translation instead of an array of entries.
  EXPECT_THROW(NewTranslator(store_, assets_, "it_IT", nothing_), base::FatalError);
}

TEST(EmbeddedTranslatorTest, EnglishIsEmbedded) {
  FakeDetector nothing(std::nullopt, std::nullopt);
  EXPECT_EQ(NewTranslator(std::nullopt, nothing)("Name", {}), "Name");
  EXPECT_EQ(NewTranslator("", nothing)("Name", {}), "Name");
}

}  // namespace
}  // namespace plugin::i18n
