/*
 * Checks that the in-memory and the embedded asset stores list their names sorted and return
 * content by exact name, with a missing name giving an error value.
 */
#include "sdk/i18n/assets.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace sdk::i18n {
namespace {

TEST(AssetsTest, MemoryAssetsReadByNameAndReportMissingOnes) {
  MemoryAssets assets({{"b.json", "B"}, {"a.json", "A"}});
  // The entries were given with b.json first, so this order comes from sorting.
  EXPECT_EQ(assets.Names(), (std::vector<std::string>{"a.json", "b.json"}));
  EXPECT_EQ(assets.Read("a.json").value(), "A");
  auto missing = assets.Read("x/c.json");
  ASSERT_FALSE(missing.has_value());
  EXPECT_EQ(missing.error().message(), "Asset x/c.json not found");
}

TEST(AssetsTest, EmbeddedAssetsHoldBothEnglishFiles) {
  EmbeddedAssets assets;
  std::vector<std::string> names = assets.Names();
  EXPECT_TRUE(std::is_sorted(names.begin(), names.end()));
  for (const char* name :
       {"i18n/resources/en_US.all.json", "plugin/i18n/resources/en_US.all.json"}) {
    // Other embedded names are allowed; only these two must be listed and readable.
    EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << name;
    EXPECT_TRUE(assets.Read(name).has_value()) << name;
  }
}

}  // namespace
}  // namespace sdk::i18n
