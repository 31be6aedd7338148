/*
 * Pins down the text rules for language tags: how they are normalized, read from file names and
 * locale texts, widened to broader forms and matched to a plural form. The tests call free
 * functions on literal inputs and share no state.
 */
#include "sdk/i18n/language.h"

#include <gtest/gtest.h>

namespace sdk::i18n {
namespace {

TEST(LanguageTest, NormalizesTags) {
  EXPECT_EQ(NormalizeTag("fr_FR"), "fr-fr");
  EXPECT_EQ(NormalizeTag(" zh_Hans "), "zh-hans");
  EXPECT_EQ(NormalizeTag("en-US"), "en-us");
}

TEST(LanguageTest, TagFromFileNameDropsDirectoryAndKind) {
  EXPECT_EQ(TagFromFileName("plugin/i18n/resources/zh_Hant.all.json"), "zh-hant");
  EXPECT_EQ(TagFromFileName("pt_BR.all.json"), "pt-br");
}

TEST(LanguageTest, ParsesLocaleTexts) {
  EXPECT_EQ(ParseTags("pt_PT"), (std::vector<std::string>{"pt-pt"}));
  EXPECT_EQ(ParseTags("fr_FR.UTF-8"), (std::vector<std::string>{"fr-fr"}));
  // The quality part after the semicolon is cut off and the empty items behind the last commas are
  // dropped, which leaves two tags.
  EXPECT_EQ(ParseTags("de-CH, fr;q=0.8,,"), (std::vector<std::string>{"de-ch", "fr"}));
  EXPECT_TRUE(ParseTags("").empty());
}

TEST(LanguageTest, MatchingTagsAreTheTagAndItsBroaderForms) {
  EXPECT_EQ(MatchingTags("zh-hans-cn"), (std::vector<std::string>{"zh", "zh-hans", "zh-hans-cn"}));
  EXPECT_EQ(MatchingTags("fr"), (std::vector<std::string>{"fr"}));
}

TEST(LanguageTest, MoreSpecificNeedsADashBoundary) {
  EXPECT_TRUE(IsMoreSpecific("fr-fr", "fr"));
  EXPECT_FALSE(IsMoreSpecific("fr", "fr"));
  // fra begins with fr, but no dash follows the prefix, so it is a different language.
  EXPECT_FALSE(IsMoreSpecific("fra", "fr"));
}

TEST(LanguageTest, PluralForms) {
  // French takes 0 as one where German takes it as other, and Japanese, Korean and Chinese give
  // other even for 1. A missing Count, or 1.0 in place of 1, also gives other.
  struct Case {
    const char* tag;
    Data data;
    const char* form;
  } cases[] = {
      {"en-us", {{"Count", "1"}}, "one"},     {"en-us", {{"Count", "2"}}, "other"},
      {"fr-fr", {{"Count", "0"}}, "one"},     {"fr-fr", {{"Count", "2"}}, "other"},
      {"pt-br", {{"Count", "1"}}, "one"},     {"de-de", {{"Count", "0"}}, "other"},
      {"ja-jp", {{"Count", "1"}}, "other"},   {"ko-kr", {{"Count", "1"}}, "other"},
      {"zh-hans", {{"Count", "1"}}, "other"}, {"de-de", {}, "other"},
      {"de-de", {{"Count", "1.0"}}, "other"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(PluralForm(c.tag, c.data), c.form) << c.tag;
  }
}

}  // namespace
}  // namespace sdk::i18n
