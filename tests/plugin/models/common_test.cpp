/*
 * Checks FeatureBullet, whose description travels under the key "descripton", and Page, the
 * envelope around a list of records. The key has to stay spelled that way, or descriptions are
 * lost in both directions.
 */
#include "plugin/models/common.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(FeatureBulletTest, OnlyTheServicesMisspelledKeyFillsTheDescription) {
  FeatureBullet b;
  ASSERT_TRUE(json::Unmarshal(R"({"title":"t","description":"wrong key"})", b).ok());
  EXPECT_EQ(b.Title, "t");
  EXPECT_EQ(b.Description, "");

  // The same record is read into twice. A member absent from the second text keeps its value,
  // which is why "t" is still written below.
  ASSERT_TRUE(json::Unmarshal(R"({"descripton":"right key"})", b).ok());
  EXPECT_EQ(b.Description, "right key");
  EXPECT_EQ(json::Marshal(b), R"({"title":"t","descripton":"right key"})");
}

TEST(FeatureBulletTest, TranslatedTextsUseTheUnderscoredKeys) {
  // An empty object that was read is written again as {} and not dropped.
  EXPECT_EQ(
      Reencode<FeatureBullet>(
          R"({"description_i_18_n":{"en":"d"},"descripton":"d","title":"t","title_i_18_n":{}})"),
      R"({"title_i_18_n":{},"title":"t","description_i_18_n":{"en":"d"},"descripton":"d"})");
}

TEST(PageTest, WritesEveryMemberAndKeepsNullApartFromEmpty) {
  EXPECT_EQ(json::Marshal(Page<FeatureBullet>{}),
            R"({"offset":0,"limit":0,"total_count":0,"first":"","next":"","resources":null})");
  EXPECT_EQ(
      Reencode<Page<FeatureBullet>>(
          R"({"resources":[],"next":"/n","total_count":7,"limit":5,"offset":5,"first":"/f"})"),
      R"({"offset":5,"limit":5,"total_count":7,"first":"/f","next":"/n","resources":[]})");
}

}  // namespace
}  // namespace plugin::models
