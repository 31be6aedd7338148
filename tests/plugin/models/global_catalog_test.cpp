/*
 * Checks entries of the global catalog, which nest their children as entries of the same type.
 * Each nested record has its own rule for empty members, so an entry with nothing set already
 * produces a long text; EmptyEntry spells it out as the baseline. The round trip then covers a
 * filled entry with a child and a null, and the last test reads a page of entries.
 */
#include "plugin/models/global_catalog.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

// The time written for an entry whose times were never read.
constexpr const char* kZero = "0001-01-01T00:00:00Z";

// An empty entry as written: everything but "parents", with the nested records' own rules.
std::string EmptyEntry() {
  // The rules differ by record: images and provider shrink to {}, the English overview writes its
  // three empty strings, and lists that were never filled are null. Beginning with a std::string
  // makes each + a concatenation, since two plain literals cannot be added.
  return std::string(R"({"active":false,"catalog_crn":"","children":null,"created":")") + kZero +
         R"(","disabled":false,"id":"","images":{},"kind":"",)"
         R"("metadata":{"original_name":"","rc_compatible":false,"ui":{"urls":null},"other":null},)"
         R"("name":"","overview_ui":{"en":{"description":"","display_name":"","long_description":""}},)"
         R"("parent_id":"","parent_url":"","provider":{},"tags":null,"pricing_tags":null,)"
         R"("updated":")" +
         kZero + R"(","url":"","group":false})";
}

TEST(GCobjectTest, EmptyEntryWritesEveryMemberButParents) {
  EXPECT_EQ(json::Marshal(GCobject{}), EmptyEntry());
}

TEST(GCobjectTest, EntryWithChildrenAndMetadataRoundTrips) {
  // The members come in another order than they are written. Some do not return: the provider's
  // email, the "de" overview, and the empty callbacks and plan objects.
  const std::string in =
      R"({"group":true,"parents":["root"],"url":"/gc/svc","updated":"2022-02-02T02:02:02Z",)"
      R"("pricing_tags":["free"],"tags":["db","rc_compatible"],"provider":{"name":"Orvane","email":"x"},)"
      R"("parent_url":"/gc/root","parent_id":"root",)"
      R"("overview_ui":{"en":{"long_description":"L","display_name":"Svc","description":"D"},)"
      R"("de":{"display_name":"ignored"}},"name":"svc",)"
      R"("metadata":{"other":{"categories":[{"display_name":{"en":"Databases"},"tags":["db"]}]},)"
      R"("ui":{"primary_offering_id":"p","urls":{"doc":"/d"},"no_upgrade_next_step":true,)"
      R"("side_by_side_index":2,"embeddable_dashboard":"/e","hidden":true},)"
      R"("pricing":{"type":"free"},"callbacks":{},"deployment":{"location":"eu"},"plan":{},)"
      R"("service":{"bindable":true},"rc_compatible":true,"extension_point":[1,2],)"
      R"("extension":"x","original_name":"Svc"},)"
      R"("kind":"service","images":{"small_image":"s","image":"i"},"id":"svc-id",)"
      R"("disabled":false,"created":"2020-01-01T00:00:00Z",)"
      R"("children":[{"id":"plan-id","kind":"plan","parent_id":"svc-id"},null],)"
      R"("catalog_crn":"crn:gc","active":true})";
  // Only id, kind and parent_id are given for the child, so the rest of its text is the same as
  // that of an empty entry.
  const std::string child =
      R"({"active":false,"catalog_crn":"","children":null,"created":"0001-01-01T00:00:00Z",)"
      R"("disabled":false,"id":"plan-id","images":{},"kind":"plan",)"
      R"("metadata":{"original_name":"","rc_compatible":false,"ui":{"urls":null},"other":null},)"
      R"("name":"","overview_ui":{"en":{"description":"","display_name":"","long_description":""}},)"
      R"("parent_id":"svc-id","parent_url":"","provider":{},"tags":null,"pricing_tags":null,)"
      R"("updated":"0001-01-01T00:00:00Z","url":"","group":false})";
  // The child's text is spliced into the children list, followed by the null entry, which must
  // keep its place.
  const std::string out =
      R"({"active":true,"catalog_crn":"crn:gc","children":[)" + child +
      R"(,null],"created":"2020-01-01T00:00:00Z","disabled":false,"id":"svc-id",)"
      R"("images":{"image":"i","small_image":"s"},"kind":"service",)"
      R"("metadata":{"original_name":"Svc","extension":"x","extension_point":[1,2],)"
      R"("rc_compatible":true,"service":{"bindable":true},"deployment":{"location":"eu"},)"
      R"("pricing":{"type":"free"},"ui":{"hidden":true,"embeddable_dashboard":"/e",)"
      R"("side_by_side_index":2,"no_upgrade_next_step":true,"urls":{"doc":"/d"},)"
      R"("primary_offering_id":"p"},)"
      R"("other":{"categories":[{"display_name":{"en":"Databases"},"tags":["db"]}]}},)"
      R"("name":"svc","overview_ui":{"en":{"description":"D","display_name":"Svc",)"
      R"("long_description":"L"}},"parent_id":"root","parent_url":"/gc/root",)"
      R"("provider":{"name":"Orvane"},"tags":["db","rc_compatible"],"pricing_tags":["free"],)"
      R"("updated":"2022-02-02T02:02:02Z","url":"/gc/svc","parents":["root"],"group":true})";
  EXPECT_EQ(Reencode<GCobject>(in), out);

  GCobject o;
  // Reencode returns only text, so the input is read once more to look at the fields.
  ASSERT_TRUE(json::Unmarshal(in, o).ok());
  EXPECT_EQ(o.OverviewUI.En.DisplayName, "Svc");
  // The null counts as a child, so the size is 2 and the second entry has to be tested for a value
  // before use.
  ASSERT_EQ(o.Children.size(), 2u);
  EXPECT_EQ(o.Children[0]->ParentID, "svc-id");
  EXPECT_FALSE(o.Children[1].has_value());
  // This part has no fixed fields. It is kept as a JSON value and reached key by key, down to the
  // English display name of the first category.
  EXPECT_EQ(o.Metadata.Other.value["categories"][0]["display_name"]["en"], "Databases");
  EXPECT_EQ(o.Metadata.UI.SideBySideIndex, 2);
}

TEST(GCSearchResultTest, ReadsAPageOfEntries) {
  GCSearchResult page;
  ASSERT_TRUE(json::Unmarshal(R"({"offset":0,"limit":50,"total_count":1,)"
                              R"("resources":[{"id":"x","name":"redis","kind":"software"}]})",
                              page)
                  .ok());
  ASSERT_EQ(page.Resources.size(), 1u);
  EXPECT_EQ(page.Resources[0].Kind, "software");
  const std::string out = json::Marshal(page);
  // Only the beginning is compared. It shows that first and next, absent from the input, are
  // written as empty strings, and that an entry starts with "active".
  EXPECT_TRUE(out.starts_with(
      R"({"offset":0,"limit":50,"total_count":1,"first":"","next":"","resources":[{"active")"))
      << out;
}

}  // namespace
}  // namespace plugin::models
