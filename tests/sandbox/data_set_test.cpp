/*
 * Saves and loads data sets, looks versions up by locator and generates ids and revisions. Saved
 * and loaded sets are compared by their marshalled JSON, with extra checks that the catalogs and
 * their offerings came back.
 */
#include "sandbox/data_set.h"

#include <gtest/gtest.h>

#include "sandbox/seed.h"
#include "support/test_util.h"

namespace sandbox {
namespace {

TEST(SandboxDataSetTest, SurvivesSaveAndLoad) {
  testutil::TempDir dir;
  DataSet data = Seed();
  data.Preinstalls["a.b"] =
      models::PreinstallStatus{"Running", "2024-06-01T10:00:00Z", std::nullopt, "", "started"};
  data.HideAllowlist = true;
  data.RefreshTokenExpires = 1717000000;
  // The temporary directory has no "nested" folder yet, so saving has to create it.
  std::string path = dir.Join("nested/data.json");
  ASSERT_TRUE(SaveDataSet(data, path).ok());

  auto loaded = LoadDataSet(path);
  ASSERT_TRUE(loaded.has_value()) << loaded.error().message();
  EXPECT_EQ(json::Marshal(*loaded), json::Marshal(data));
  EXPECT_EQ(loaded->Catalogs.size(), data.Catalogs.size());
  EXPECT_FALSE(loaded->Catalogs.front().Offerings.empty()) << "offerings live in their catalog";
}

TEST(SandboxDataSetTest, LoadReportsMissingAndMalformedFiles) {
  testutil::TempDir dir;
  EXPECT_FALSE(LoadDataSet(dir.Join("missing.json")).has_value());
  testutil::WriteFile(dir.Join("bad.json"), "{\"catalogs\": 3}");
  EXPECT_FALSE(LoadDataSet(dir.Join("bad.json")).has_value());
}

TEST(SandboxDataSetTest, FindsVersionsByLocator) {
  DataSet data = Seed();
  const models::Catalog& catalog = data.Catalogs.front();
  const models::Version& version = catalog.Offerings.front().Kinds.front().Versions.back();
  VersionRef ref = FindVersion(data, catalog.ID + "." + version.ID);
  ASSERT_TRUE(ref);
  EXPECT_EQ(ref.version->ID, version.ID);
  EXPECT_EQ(ref.catalog->ID, catalog.ID);
  // Pairs an existing version id with another catalog's id. Both halves exist, but they do not
  // belong together.
  EXPECT_FALSE(FindVersion(data, data.Catalogs.back().ID + "." + version.ID))
      << "the catalog part of the locator counts";
  EXPECT_FALSE(FindVersion(data, version.ID));
}

TEST(SandboxDataSetTest, NewIDsAndRevisions) {
  DataSet data;
  std::string first = NewID(data);
  std::string second = NewID(data);
  EXPECT_NE(first, second);
  EXPECT_EQ(first.size(), 36u);
  EXPECT_EQ(first.find('.'), std::string::npos) << "ids are locator segments";
  // A second empty data set yields the same first id, so ids follow from the data set and not from
  // a clock or random source.
  DataSet again;
  EXPECT_EQ(NewID(again), first) << "deterministic";
  // The number before the dash is raised as a number, so 9 becomes 10, and the rest is replaced.
  // An empty revision counts as 0.
  EXPECT_EQ(NextRev(""), "1-sbx");
  EXPECT_EQ(NextRev("9-abc"), "10-sbx");
}

}  // namespace
}  // namespace sandbox
