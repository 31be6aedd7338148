/*
 * Checks how locale variables of the environment become a locale such as "fr-FR" and a language
 * such as "fr". ParseLocaleValue drops the encoding and the modifier, and the detector applies the
 * same reading to the one variable that decides.
 */
#include "plugin/i18n/detection/detector.h"

#include <gtest/gtest.h>

#include "support/test_util.h"

namespace plugin::i18n::detection {
namespace {

TEST(DetectorTest, ParsesLocaleValues) {
  struct Case {
    const char* value;
    std::optional<std::string> locale;
  } cases[] = {
      {"fr_FR.UTF-8", "fr-FR"}, {"de_AT@euro", "de-AT"},
      {"zh_TW.Big5", "zh-TW"},  {"pt", "pt"},
      {"sr_RS@latin", "sr-RS"}, {"es_419.UTF-8", "es-419"},
      {"C", std::nullopt},      {"C.UTF-8", std::nullopt},
      {"POSIX", std::nullopt},  {"", std::nullopt},
      {"f", std::nullopt},      {"fr_", std::nullopt},
      {"fr__FR", std::nullopt}, {"/usr/share/locale", std::nullopt},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParseLocaleValue(c.value), c.locale) << c.value;
  }
}

TEST(DetectorTest, LanguageOfLocale) {
  EXPECT_EQ(LanguageOf("fr-FR"), "fr");
  EXPECT_EQ(LanguageOf("de"), "de");
}

TEST(DetectorTest, FirstNonEmptyVariableDecides) {
  // An empty variable counts as unset, so LC_MESSAGES is passed over and LANG decides.
  base::MapEnvironment env({{"LANG", "de_AT.UTF-8"}, {"LC_MESSAGES", ""}});
  OSLocaleDetector detector(env);
  EXPECT_EQ(detector.DetectLocale(), "de-AT");
  EXPECT_EQ(detector.DetectLanguage(), "de");
  // The detector looks at env on each call, so the change takes effect without a new detector, and
  // LC_ALL goes before LANG.
  env.Set("LC_ALL", "ja_JP.eucJP");
  EXPECT_EQ(detector.DetectLocale(), "ja-JP");
  // "C" still decides: the answer is no locale, not a fall back to the de-AT of LANG.
  env.Set("LC_ALL", "C");
  EXPECT_EQ(detector.DetectLocale(), std::nullopt);
  EXPECT_EQ(detector.DetectLanguage(), std::nullopt);
  EXPECT_EQ(OSLocaleDetector(base::MapEnvironment()).DetectLocale(), std::nullopt);
}

}  // namespace
}  // namespace plugin::i18n::detection
