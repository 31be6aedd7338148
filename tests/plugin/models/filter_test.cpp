/*
 * Checks the filter records that accounts and catalogs carry, and the lists of values available
 * for filtering. An optional sub-record keeps "absent" apart from "present but empty", and the
 * tests follow that difference through reading, changing and writing.
 */
#include "plugin/models/filter.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(FilterSettingsTest, EmptySettingsWriteOnlyIncludeAllAndAnEmptyIdFilter) {
  EXPECT_EQ(json::Marshal(FilterSettings{}), R"({"include_all":false,"id_filters":{}})");
}

TEST(FilterSettingsTest, RoundTripSortsCategoryKeysAndKeepsTerms) {
  // The three categories show three cases: "provider" has terms, "category" has a filter with an
  // empty list and "release" has no filter. The second is written as an empty filter object, the
  // third without any filter, and the keys come out sorted.
  const char* in =
      R"({"id_filters":{"exclude":{"filter_terms":["o2/p1"]},"include":{"filter_terms":["o1"]}},)"
      R"("category_filters":{"provider":{"include":true,"filter":{"filter_terms":["orvane_created"]}},)"
      R"("category":{"filter":{"filter_terms":[]},"include":false},"release":{"include":true}},)"
      R"("include_all":true})";
  EXPECT_EQ(
      Reencode<FilterSettings>(in),
      R"({"include_all":true,"category_filters":{)"
      R"("category":{"include":false,"filter":{}},)"
      R"("provider":{"include":true,"filter":{"filter_terms":["orvane_created"]}},)"
      R"("release":{"include":true}},)"
      R"("id_filters":{"include":{"filter_terms":["o1"]},"exclude":{"filter_terms":["o2/p1"]}}})");
}

TEST(FilterSettingsTest, ReadsIntoFieldsTheCommandsChange) {
  FilterSettings f;
  ASSERT_TRUE(
      json::Unmarshal(R"({"include_all":true,"category_filters":{"type":{"include":false}},)"
                      R"("id_filters":{"include":{"filter_terms":["a","b/c"]}}})",
                      f)
          .ok());
  EXPECT_TRUE(f.IncludeAll);
  // The count is checked first because at() throws on a missing key.
  ASSERT_EQ(f.CategoryFilters.count("type"), 1u);
  EXPECT_FALSE(f.CategoryFilters.at("type").Filter.has_value());
  ASSERT_TRUE(f.IDFilter.Include.has_value());
  // The extra parentheses keep the comma between the braces from splitting the macro's arguments.
  EXPECT_EQ(f.IDFilter.Include->SearchTerms, (std::vector<std::string>{"a", "b/c"}));
  EXPECT_FALSE(f.IDFilter.Exclude.has_value());

  // A term appended to a list the reply did not hold is written as a list.
  f.IDFilter.Exclude.emplace().SearchTerms.push_back("x");
  // The include terms that were read are unchanged beside the new exclude list.
  EXPECT_EQ(json::Marshal(f.IDFilter),
            R"({"include":{"filter_terms":["a","b/c"]},"exclude":{"filter_terms":["x"]}})");
}

TEST(AvailableFiltersTest, WritesEveryListInOrderNullWhenNeverFilled) {
  // Three of the eight lists are filled below; the other five are written as null, not as [] and
  // not left out.
  AvailableFilters a;
  a.FormatKindFilters = {"helm"};
  a.TypeFilters = {"iaas", "service"};
  // The pair in double braces becomes an object with the one member "tags", itself a list of one.
  a.CategoryFilters = {json::Any{{"tags", {"db"}}}};
  EXPECT_EQ(json::Marshal(a),
            R"({"format_kind":["helm"],"deployment_target":null,"provider":null,)"
            R"("pricing_plan":null,"compliance":null,"release":null,"type":["iaas","service"],)"
            R"("category":[{"tags":["db"]}]})");
}

}  // namespace
}  // namespace plugin::models
