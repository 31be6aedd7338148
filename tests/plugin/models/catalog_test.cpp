/*
 * Checks the JSON form of a catalog and of a page of catalogs. Reencode gives the text a record
 * writes after reading the input, which shows the key names, the member order and the omitted
 * members in one comparison. The remaining tests look at single fields, because they concern
 * members that are treated differently on reading and writing.
 */
#include "plugin/models/catalog.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(CatalogTest, CatalogWithoutTimesIsSentBackWithZeroTimes) {
  // Absent times are written as the first instant of year 1 and absent filters as their defaults,
  // whereas other absent members, such as the tags, stay out.
  EXPECT_EQ(Reencode<Catalog>(R"({"id":"c1","label":"My Catalog"})"),
            R"({"id":"c1","label":"My Catalog","created":"0001-01-01T00:00:00Z",)"
            R"("updated":"0001-01-01T00:00:00Z",)"
            R"("catalog_filters":{"include_all":false,"id_filters":{}}})");
}

TEST(CatalogTest, RoundTripUsesTheCatalogsOwnKeysInTableOrder) {
  // The members come in the reverse of the order in which they are written. Two do not return: the
  // empty offerings list and owning_account.
  const char* in =
      R"({"catalog_filters":{"include_all":true,"id_filters":{}},"offerings":[],)"
      R"("resource_group_id":"rg","updated":"2020-05-04T12:30:00.25Z","created":"2020-05-04T12:30:00Z",)"
      R"("disabled":true,"features":[{"title":"f"}],"offerings_url":"/o","crn":"crn:c",)"
      R"("url":"/c","tags":["t"],"catalog_icon_url":"/i","short_description":"s",)"
      R"("short_description_i_18_n":{"en":"s"},"label":"L","label_i_18_n":{"en":"L"},)"
      R"("_rev":"2-x","_id":"doc","id":"c1","owning_account":"acc"})";
  EXPECT_EQ(Reencode<Catalog>(in),
            R"({"id":"c1","_id":"doc","_rev":"2-x","label_i_18_n":{"en":"L"},"label":"L",)"
            R"("short_description_i_18_n":{"en":"s"},"short_description":"s",)"
            R"("catalog_icon_url":"/i","tags":["t"],"url":"/c","crn":"crn:c","offerings_url":"/o",)"
            R"("features":[{"title":"f"}],"disabled":true,"created":"2020-05-04T12:30:00Z",)"
            R"("updated":"2020-05-04T12:30:00.25Z","resource_group_id":"rg",)"
            R"("catalog_filters":{"include_all":true,"id_filters":{}}})");
}

TEST(CatalogTest, OwningAccountIsNeverExchanged) {
  Catalog c;
  // Neither the key in the style of the service nor the name of the field itself fills it.
  ASSERT_TRUE(json::Unmarshal(R"({"owning_account":"a","OwningAccount":"b"})", c).ok());
  EXPECT_EQ(c.OwningAccount, "");
  c.OwningAccount = "acc";
  // Searching for the value instead of a key finds it under whatever name it might be written.
  EXPECT_EQ(json::Marshal(c).find("acc"), std::string::npos);
}

TEST(CatalogTest, LocallyAttachedOfferingsAreWritten) {
  Catalog c;
  c.ID = "c1";
  // emplace_back returns the new element, so the identifier is set on the offering inside the
  // catalog.
  c.Offerings.emplace_back().ID = "o1";
  c.Offerings.back().CatalogName = "Cat";
  const std::string out = json::Marshal(c);
  EXPECT_NE(out.find(R"("offerings":[{"id":"o1",)"), std::string::npos) << out;
  // catalog_id is written although it is empty, so it stands right before the name set above.
  EXPECT_NE(out.find(R"("catalog_id":"","catalog_name":"Cat",)"), std::string::npos) << out;
}

TEST(CatalogsTest, ReadsAPageOfCatalogs) {
  Catalogs page;
  ASSERT_TRUE(json::Unmarshal(R"({"offset":0,"limit":100,"total_count":2,"first":"/f","next":"",)"
                              R"("resources":[{"id":"a","label":"A"},{"id":"b"}]})",
                              page)
                  .ok());
  EXPECT_EQ(page.Limit, 100);
  EXPECT_EQ(page.TotalCount, 2);
  ASSERT_EQ(page.Resources.size(), 2u);
  EXPECT_EQ(page.Resources[0].Label, "A");
  EXPECT_EQ(page.Resources[1].ID, "b");
}

}  // namespace
}  // namespace plugin::models
