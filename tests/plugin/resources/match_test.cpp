/*
 * Covers how user-supplied names are matched to catalogs and offerings. Resolution compares a name
 * with ids and labels and must end in one id, a not-found error or an ambiguity error; search is
 * looser and accepts parts of a label. Both ignore letter case in labels through Unicode-aware
 * lower-casing, which is tested first.
 */
#include "plugin/resources/match.h"

#include <gtest/gtest.h>

#include "plugin/errors/errors.h"

namespace plugin::resources {
namespace {

models::Catalog Cat(std::string id, std::string label) {
  models::Catalog c;
  c.ID = std::move(id);
  c.Label = std::move(label);
  return c;
}

models::Offering Off(std::string id, std::string label) {
  models::Offering o;
  o.ID = std::move(id);
  o.Label = std::move(label);
  return o;
}

TEST(ResourcesMatchTest, LowerCasingCoversUnicode) {
  EXPECT_EQ(ToLower("My CATALOG"), "my catalog");
  EXPECT_EQ(ToLower("\xC3\x84RGER \xCE\xA3"), "\xC3\xA4rger \xCF\x83");  // ÄRGER Σ
  // 0xFF can never occur in valid UTF-8, so it is replaced by U+FFFD, the bytes EF BF BD, and the
  // text before it is kept.
  EXPECT_EQ(ToLower("a\xFF"), "a\xEF\xBF\xBD");
}

TEST(ResourcesMatchTest, CatalogResolution) {
  // The second catalog's label equals the first one's id, which sets up the ambiguous case. The
  // fourth has the same id and label, which must not count as two matches.
  const std::vector<models::Catalog> catalogs = {Cat("c1", "My Catalog"), Cat("c2", "c1"),
                                                 Cat("c3", "CAF\xC3\x89"), Cat("c4", "c4")};
  struct Case {
    const char* name;
    const char* id;            // expected id, or null
    const base::Error* error;  // expected error value, or null
  } cases[] = {
      {"my catalog", "c1", nullptr},
      {"caf\xC3\xA9", "c3", nullptr},
      {"c4", "c4", nullptr},  // id and label of one catalog count once
      {"My", nullptr, &errors::ErrCatalogNotFound()},
      {"c1", nullptr, &errors::ErrCatalogAmbiguous()},  // id of one, label of another
  };
  for (const Case& c : cases) {
    NameResolution named(c.name);
    // Candidates are offered one at a time, and the outcome is read after the last one because a
    // later catalog can still make the name ambiguous.
    for (const models::Catalog& catalog : catalogs) named.Offer(catalog.ID, catalog.Label);
    auto id = named.CatalogID();
    if (c.id != nullptr) {
      EXPECT_EQ(id.value_or("?"), c.id) << c.name;
    } else {
      ASSERT_FALSE(id.has_value()) << c.name;
      EXPECT_TRUE(id.error().Is(*c.error)) << c.name << ": " << id.error().message();
    }
  }
}

TEST(ResourcesMatchTest, OfferingResolutionStrictAndLenient) {
  const std::vector<models::Offering> offerings = {Off("o1", "Twin"), Off("o2", "other"),
                                                   Off("o3", "TWIN")};
  // "twin" matches the labels of o1 and o3 when case is ignored. Strict mode refuses to choose,
  // while lenient mode takes the last match, o3.
  EXPECT_TRUE(ResolveOfferingID(offerings, "twin", OfferingResolution::kStrict)
                  .error()
                  .Is(errors::ErrOfferingAmbiguous()));
  EXPECT_EQ(ResolveOfferingID(offerings, "twin", OfferingResolution::kLenient).value_or("?"), "o3");
  EXPECT_EQ(ResolveOfferingID(offerings, "o2", OfferingResolution::kStrict).value_or("?"), "o2");
  // A partial label such as "tw" is not a match in either mode, so lenient relaxes the handling of
  // duplicates and not the comparison.
  for (auto mode : {OfferingResolution::kStrict, OfferingResolution::kLenient}) {
    EXPECT_TRUE(ResolveOfferingID(offerings, "tw", mode).error().Is(errors::ErrOfferingNotFound()));
  }
}

TEST(ResourcesMatchTest, SearchMatchesSubstringsOrExactIds) {
  EXPECT_TRUE(SearchMatches("Team Alpha", "c1", ""));
  // Both sides are lower-cased, and "am al" lies across the word break in "team alpha".
  EXPECT_TRUE(SearchMatches("Team Alpha", "c1", "AM AL"));
  EXPECT_TRUE(SearchMatches("Team Alpha", "c1", "c1"));
  // Ids are compared exactly, so "C1" does not match "c1", and the label does not contain it
  // either.
  EXPECT_FALSE(SearchMatches("Team Alpha", "c1", "C1"));
  EXPECT_FALSE(SearchMatches("Team Alpha", "c1", "beta"));
}

}  // namespace
}  // namespace plugin::resources
