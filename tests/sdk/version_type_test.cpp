#include "sdk/version_type.h"

#include <gtest/gtest.h>

namespace sdk {
namespace {

TEST(VersionTypeTest, TextFormIsEmptyOnlyForAllZero) {
  EXPECT_EQ(VersionType{}.String(), "");
  EXPECT_EQ((VersionType{0, 0, 1}.String()), "0.0.1");
  EXPECT_EQ((VersionType{10, -1, 3}.String()), "10.-1.3");
  EXPECT_EQ(VersionType{}.Dotted(), "0.0.0");
}

TEST(VersionTypeTest, OrderedByMajorMinorBuild) {
  EXPECT_LT((VersionType{0, 7, 3}), (VersionType{0, 7, 10}));
  EXPECT_LT((VersionType{0, 9, 9}), (VersionType{1, 0, 0}));
  EXPECT_EQ((VersionType{1, 2, 3}), (VersionType{1, 2, 3}));
  EXPECT_GT((VersionType{2, 0, 0}), (VersionType{1, 99, 99}));
}

TEST(VersionTypeTest, KitVersionComesFromTheSettings) {
  EXPECT_EQ(kSDKVersion, (VersionType{0, 3, 0}));
  EXPECT_EQ(kSDKVersion.String(), "0.3.0");
  EXPECT_EQ(json::Marshal(kSDKVersion), R"({"Major":0,"Minor":3,"Build":0})");
}

}  // namespace
}  // namespace sdk
