/*
 * Checks which texts ParseSemVer reads as three numbers with optional pre-release and build parts,
 * and which give an empty result.
 */
#include "base/semver.h"

#include <gtest/gtest.h>

namespace base {
namespace {

TEST(SemVerTest, AcceptsReleasesWithPreReleaseAndBuild) {
  auto v = ParseSemVer("0.7.3");
  ASSERT_TRUE(v.has_value());
  EXPECT_EQ(v->major, 0u);
  EXPECT_EQ(v->minor, 7u);
  EXPECT_EQ(v->patch, 3u);
  auto p = ParseSemVer("1.2.3-rc.1+build.5");
  ASSERT_TRUE(p.has_value());
  EXPECT_EQ(p->pre, "rc.1");
  EXPECT_EQ(p->build, "build.5");
}

TEST(SemVerTest, RefusesWhatIsNotASemanticVersion) {
  // 01.2.3 and 1.2.3-01 fail on a leading zero in a number, 1.2.3-a..b on an empty identifier.
  for (const char* bad : {"", "1", "1.2", "v1.2.3", "1.2.3.4", "01.2.3", "1.2.x", "1.2.3-",
                          "1.2.3-01", "1.2.3+", "1..3", "-1.2.3", "1.2.3-a..b"}) {
    EXPECT_FALSE(ParseSemVer(bad).has_value()) << bad;
  }
}

}  // namespace
}  // namespace base
