/*
 * Reads account, enterprise and enterprise tree records from JSON, then checks their fields and
 * the text they write. The output is compared as a whole string, so the order of the members and
 * the omission of empty ones are checked together with the values.
 */
#include "plugin/models/account.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(CatalogAccountTest, KeepsTheServicesKeysAndRevision) {
  // The members come in another order than in the expected output, so a writer that kept the order
  // of the input would fail.
  const char* in =
      R"({"_rev":"5-r","approved_set_part_number":true,"_id":"acc","hide_ORVANE_cloud_catalog":true,)"
      R"("account_filters":{"include_all":true,"id_filters":{}}})";
  CatalogAccount a;
  ASSERT_TRUE(json::Unmarshal(in, a).ok());
  EXPECT_TRUE(a.HideOrvaneCloudCatalog);
  EXPECT_EQ(a.Rev, "5-r");
  EXPECT_EQ(json::Marshal(a), R"({"account_filters":{"include_all":true,"id_filters":{}},)"
                              R"("hide_ORVANE_cloud_catalog":true,"_id":"acc","_rev":"5-r",)"
                              R"("approved_set_part_number":true})");

  // A false value removes this member from the output, unlike include_all, which is written as
  // false too.
  a.HideOrvaneCloudCatalog = false;
  EXPECT_EQ(json::Marshal(a),
            R"({"account_filters":{"include_all":true,"id_filters":{}},"_id":"acc","_rev":"5-r",)"
            R"("approved_set_part_number":true})");
}

TEST(EnterpriseTest, AccountGroupsAreKeyedByIdInAscendingOrder) {
  EXPECT_EQ(json::Marshal(Enterprise{}),
            R"({"id":"","account_filters":{"include_all":false,"id_filters":{}}})");
  // g2 stands before g1 here and after it in the output, because the groups are written in the
  // order of their keys. The enterprise has no account_filters of its own in this text, yet its
  // defaults are written.
  const char* in =
      R"({"account_groups":{"g2":{"id":"g2","account_filters":{"include_all":true}},)"
      R"("g1":{"account_filters":{"include_all":false},"id":"g1"}},"id":"e1","_rev":"1-a",)"
      R"("NotExist":true})";
  Enterprise e;
  ASSERT_TRUE(json::Unmarshal(in, e).ok());
  // The field is not part of the exchange: the key of the same name in the input does not set it,
  // and it is absent from the output.
  EXPECT_FALSE(e.NotExist);
  ASSERT_EQ(e.AccountGroups.count("g2"), 1u);
  EXPECT_TRUE(e.AccountGroups.at("g2").AccountFilters.IncludeAll);
  EXPECT_EQ(
      json::Marshal(e),
      R"({"id":"e1","_rev":"1-a","account_filters":{"include_all":false,"id_filters":{}},)"
      R"("account_groups":{"g1":{"id":"g1","account_filters":{"include_all":false,"id_filters":{}}},)"
      R"("g2":{"id":"g2","account_filters":{"include_all":true,"id_filters":{}}}}})");
}

TEST(EnterpriseTreeNodeTest, ReadsNestedGroupsAndNullEntries) {
  const char* in = R"({"enterprises":[{
      "enterprise":{"id":"e1","enterprise_account_id":"acc","name":"Ent"},
      "can_manage":true,
      "account_groups":[
        {"account_group":{"id":"g1","name":"One"},"account_groups":[
          {"account_group":{"id":"g11","name":"Grandchild"}}]},
        null,
        {"account_group":{"id":"g2","name":"Two"},"accounts":[{"id":"a1","name":"A"},null]}
      ],
      "settings":{"id":"e1","account_filters":{"include_all":true}}}]})";
  EnterpriseTreeNode root;
  ASSERT_TRUE(json::Unmarshal(in, root).ok());
  ASSERT_EQ(root.Enterprises.size(), 1u);
  // List entries are optionals, so each one has to be checked for a value before it is
  // dereferenced.
  ASSERT_TRUE(root.Enterprises[0].has_value());
  const EnterpriseTreeNode& ent = *root.Enterprises[0];
  EXPECT_EQ(ent.Enterprise->Name, "Ent");
  EXPECT_TRUE(ent.CanManage);
  EXPECT_TRUE(ent.Settings->AccountFilters.IncludeAll);
  // The null counts as an entry, which keeps the group "Two" at index 2.
  ASSERT_EQ(ent.AccountGroups.size(), 3u);
  EXPECT_FALSE(ent.AccountGroups[1].has_value());
  // Groups nest in the same node type: the first group of the enterprise holds g11 as its own
  // first group.
  EXPECT_EQ(ent.AccountGroups[0]->AccountGroups[0]->AccountGroup->ID, "g11");
  ASSERT_EQ(ent.AccountGroups[2]->Accounts.size(), 2u);
  EXPECT_FALSE(ent.AccountGroups[2]->Accounts[1].has_value());

  // The null account is written back as null, so positions survive. The account's empty strings
  // are written, while the node's empty lists, its false can_manage and its absent settings are
  // left out.
  EXPECT_EQ(json::Marshal(*ent.AccountGroups[2]),
            R"({"account_group":{"id":"g2","enterprise_account_id":"","name":"Two"},)"
            R"("accounts":[{"id":"a1","enterprise_account_id":"","enterprise_id":"",)"
            R"("enterprise_path":"","name":"A","is_enterprise_account":false},null]})");
  EXPECT_EQ(json::Marshal(EnterpriseTreeNode{}), "{}");
}

}  // namespace
}  // namespace plugin::models
