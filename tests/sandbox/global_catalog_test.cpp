/*
 * Runs search queries against the seed's entries and compares the names found, including their
 * order. Terms with different keys narrow the result, while repeated terms with one key widen it.
 */
#include "sandbox/global_catalog.h"

#include <gtest/gtest.h>

#include "sandbox/seed.h"

namespace sandbox {
namespace {

std::vector<std::string> Names(std::string_view q) {
  // Static, so the seed is built once and shared by the calls, which only read it.
  static const DataSet data = Seed();
  std::vector<std::string> names;
  for (const auto& entry : SearchEntries(data, q)) names.push_back(entry.Name);
  return names;
}

TEST(SandboxGlobalSearchTest, HonoursKeywordsAndFilters) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("storage kind:service"), (V{"cloud-object-storage"}));
  EXPECT_EQ(Names("STORAGE"), (V{"cloud-object-storage", "block-storage-vpc"}))
      << "keywords ignore letter case";
  EXPECT_EQ(Names("tag:security active:true"), (V{"key-protect", "secrets-manager"}));
  EXPECT_EQ(Names("kind:software kind:iaas"),
            (V{"block-storage-vpc", "load-balancer-vpc", "wordpress-software", "grafana-software"}))
      << "values of one key are alternatives";
  EXPECT_EQ(Names("tag:integration active:false"), (V{"legacy-message-queue"}));
  EXPECT_EQ(Names("tag:database geo:eu-de price:free"), (V{"cloudant"})) << "geo: is ignored";
}

TEST(SandboxGlobalSearchTest, PlansAppearOnlyForNameOrKindQueries) {
  using V = std::vector<std::string>;
  EXPECT_EQ(Names("name:cloudant-lite"), (V{"cloudant-lite"}));
  // A bare keyword does not bring up a plan even when it is the plan's exact name. The query has
  // to ask by name: or kind:, as the lines around this one do.
  EXPECT_TRUE(Names("cloudant-lite").empty());
  EXPECT_EQ(Names("kind:plan secrets"), (V{"secrets-trial", "secrets-standard"}));
}

}  // namespace
}  // namespace sandbox
