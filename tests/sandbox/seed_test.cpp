/*
 * Checks the generated data sets that other tests and benchmarks start from. ExpectConsistent
 * walks catalogs, offerings, kinds and versions and is applied to the seed and to benchmark sets
 * of different shapes. The other tests pin down counts, labels and version states.
 */
#include "sandbox/seed.h"

#include <gtest/gtest.h>

#include <set>

namespace sandbox {
namespace {

// What the plug-in relies on in every data set: ids unique, offerings pointing at their
// catalog, version locators "<catalog id>.<version id>".
void ExpectConsistent(const DataSet& data) {
  // One set holds the ids of catalogs, offerings and versions together, so an id may not be reused
  // even between different types. insert() reports false in its second member for a duplicate.
  std::set<std::string> ids;
  for (const auto& catalog : data.Catalogs) {
    EXPECT_TRUE(ids.insert(catalog.ID).second) << catalog.ID;
    for (const auto& offering : catalog.Offerings) {
      EXPECT_TRUE(ids.insert(offering.ID).second) << offering.ID;
      EXPECT_EQ(offering.CatalogID, catalog.ID);
      EXPECT_EQ(offering.CatalogName, catalog.Label);
      for (const auto& kind : offering.Kinds) {
        for (const auto& version : kind.Versions) {
          EXPECT_TRUE(ids.insert(version.ID).second) << version.ID;
          EXPECT_EQ(version.VersionLocator, catalog.ID + "." + version.ID);
        }
      }
    }
  }
}

TEST(SandboxSeedTest, DataSetsAreConsistent) {
  ExpectConsistent(Seed());
  ExpectConsistent(BenchDataSet(4));
}

TEST(SandboxSeedTest, SeedCoversEveryVersionState) {
  std::set<std::string> states;
  bool draft_copy = false;
  for (const auto& catalog : Seed().Catalogs) {
    for (const auto& offering : catalog.Offerings) {
      for (const auto& kind : offering.Kinds) {
        for (const auto& version : kind.Versions) {
          states.insert(version.State.Current);
          draft_copy = draft_copy || version.Version.ends_with("-draft");
        }
      }
    }
  }
  // Comparing whole sets fails on a missing state and also on a new one that is not listed here.
  EXPECT_EQ(states, (std::set<std::string>{"account-published", "orvane-published",
                                           "public-published", "deprecated", "draft"}));
  EXPECT_TRUE(draft_copy);
}

TEST(SandboxSeedTest, BenchDataSetHasOneCatalogOfGeneratedOfferings) {
  DataSet data = BenchDataSet(7);
  ASSERT_EQ(data.Catalogs.size(), 1u);
  ASSERT_EQ(data.Catalogs[0].Offerings.size(), 7u);
  for (const auto& offering : data.Catalogs[0].Offerings) {
    ASSERT_EQ(offering.Kinds.size(), 1u);
    EXPECT_EQ(offering.Kinds[0].Versions.size(), 3u);
  }
  EXPECT_FALSE(data.GlobalCatalog.empty());
}

TEST(SandboxSeedTest, BenchCatalogsComeAfterTheBenchmarkCatalogWithItsOfferings) {
  // The third argument adds 40 empty catalogs after the benchmark one, which makes 41. Their
  // labels count from zero, so index 40 carries the number 00039.
  DataSet data = BenchDataSet(3, 0, 40);
  ExpectConsistent(data);
  ASSERT_EQ(data.Catalogs.size(), 41u);
  EXPECT_EQ(data.Catalogs[0].Label, "Benchmark Catalog");
  EXPECT_EQ(data.Catalogs[0].Offerings.size(), 3u);
  EXPECT_EQ(data.Catalogs[1].Label, "Bench Catalog 00000");
  EXPECT_EQ(data.Catalogs[40].Label, "Bench Catalog 00039");
  EXPECT_TRUE(data.Catalogs[40].Offerings.empty());
}

}  // namespace
}  // namespace sandbox
