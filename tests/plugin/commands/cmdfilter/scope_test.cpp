// Which filter a filter command works on, and the depth-first account-group lookup.

#include "plugin/commands/cmdfilter/scope.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdfilter {
namespace {

// A tree: enterprise > {Engineering > {Platform > {Tools}}, Finance > {Audit}}.
models::EnterpriseTreeNode Tree() {
  models::EnterpriseTreeNode tree;
  // Parses JSON instead of filling the structs by hand, so the tree passes through the same model
  // code as a reply would.
  base::Error err = json::Unmarshal(R"({"account_groups":[
    {"account_group":{"id":"g-eng","name":"Engineering"},"account_groups":[
      {"account_group":{"id":"g-plat","name":"Platform"},"account_groups":[
        {"account_group":{"id":"g-tools","name":"Tools"}}]}]},
    {"account_group":{"id":"g-fin","name":"Finance"},"account_groups":[
      {"account_group":{"id":"g-audit","name":"Audit"}}]}]})",
                                    tree);
  // Not an ASSERT, because those return without a value and this function has to return the tree.
  EXPECT_TRUE(err.ok()) << err.message();
  return tree;
}

TEST(AccountGroupLookupTest, DepthFirstByExactNameOrID) {
  const models::EnterpriseTreeNode tree = Tree();
  EXPECT_EQ(searchAccountGroups(tree, "Engineering").value(), "g-eng");
  EXPECT_EQ(searchAccountGroups(tree, "Tools").value(), "g-tools");
  EXPECT_EQ(searchAccountGroups(tree, "Audit").value(), "g-audit") << "a later branch's grandchild";
  EXPECT_EQ(searchAccountGroups(tree, "g-plat").value(), "g-plat");
  // "audit" fails where "Audit" is found, so case matters for group names, unlike for catalog
  // names. An empty name matches no group.
  for (const char* missing : {"audit", "Nope", ""}) {
    EXPECT_TRUE(searchAccountGroups(tree, missing).error().Is(errors::ErrAccountGroupNotFound()))
        << missing;
  }
}

class FilterScopeTest : public testutil::CommandTest {
 protected:
  void ExpectLanding(bool enterprise, bool manage) {
    nlohmann::json landing = {{"can_manage_account", manage},
                              {"is_enterprise_account", enterprise}};
    // The path is a list with one entry, and its id is what the enterprise record is then fetched
    // with. Accounts that are no enterprise get no path at all.
    if (enterprise) landing["enterprise_path"] = {{{"type", "enterprise"}, {"id", "ent-1"}}};
    Http().Expect("GET", "/ui/v1/landing/context", {200, landing.dump()});
  }
  // The record holds two filters that differ in include_all: true for the whole enterprise and
  // false for g-plat. A test can tell from that flag which one a scope has picked.
  void ExpectEnterprise() {
    Http().Expect(
        "GET", "/api/v1-beta/enterprises/ent-1",
        {200, R"({"id":"ent-1","_rev":"7-x","account_filters":{"include_all":true},)"
              R"("account_groups":{"g-plat":{"id":"g-plat","account_filters":{"include_all":false,)"
              R"("id_filters":{"include":{"filter_terms":["kept"]}}}}}})"});
  }
  void ExpectTree() {
    // The tree is asked for by the account's id, account-1, whereas the record above is fetched by
    // the enterprise's id, ent-1.
    Http().Expect("GET", "/ui/v1/enterprises?enterprise_account_id=account-1",
                  {200, R"({"enterprises":[)" + json::Marshal(Tree()) + "]}"});
  }
  // Pass changing as true for commands that write: it makes the scope demand the right to manage
  // the account, which a mere reader does not need.
  base::Result<FilterScope> Read(const std::string& catalog, const std::string& group,
                                 bool changing) {
    // Each call makes a new endpoint and keeps it in the fixture, because Write needs one after
    // this function has returned. A test must therefore call Read before it uses endpoint_.
    endpoint_.emplace(Factory().Endpoint());
    return FilterScope::Read(*endpoint_, catalog, group, changing);
  }

  std::optional<resources::KintraEndpoint> endpoint_;
};

TEST_F(FilterScopeTest, CatalogLevelIgnoresTheAccountGroup) {
  Http().Expect("GET", "/api/v1-beta/catalogs",
                {200, R"({"resources":[{"id":"c1","label":"Dev"}]})"});
  Http().Expect(
      "GET", "/api/v1-beta/catalogs/c1",
      {200, R"({"id":"c1","_rev":"3-x","label":"Dev","catalog_filters":{"include_all":true}})"});
  // Both a catalog and a group are given and the catalog wins: no landing page, enterprise or tree
  // is queued. The label "dev" finds "Dev", and the full record is then read by its id.
  auto scope = Read("dev", "Tools", true);
  ASSERT_TRUE(scope.has_value()) << scope.error().message();
  EXPECT_TRUE(scope->filter().IncludeAll);
  // filter() gives access to the filter inside the record that the scope holds, so an assignment
  // changes what Write sends. Nothing is sent before that.
  scope->filter().IncludeAll = false;
  Http().Expect("PUT", "/api/v1-beta/catalogs/c1", {200, "{}"});
  ASSERT_TRUE(scope->Write(*endpoint_).ok());
  auto body = nlohmann::json::parse(Http().requests().back().body);
  EXPECT_EQ(body["_rev"], "3-x") << "written back with the revision it was read with";
  EXPECT_EQ(body["catalog_filters"]["include_all"], false);
}

TEST_F(FilterScopeTest, AccountLevelForAccountsThatAreNotEnterprises) {
  ExpectLanding(false, true);
  Http().Expect("GET", "/api/v1-beta/catalogaccount",
                {200, R"({"_rev":"2-x","hide_ORVANE_cloud_catalog":true,"account_filters":{}})"});
  // The group name is passed but has no effect, as this account is no enterprise; no tree is
  // queued for it.
  auto scope = Read("", "Tools", true);
  ASSERT_TRUE(scope.has_value()) << scope.error().message();
  Http().Expect("PUT", "/api/v1-beta/catalogaccount", {200, "{}"});
  ASSERT_TRUE(scope->Write(*endpoint_).ok());
  auto body = nlohmann::json::parse(Http().requests().back().body);
  EXPECT_EQ(body["_rev"], "2-x");
  EXPECT_EQ(body["hide_ORVANE_cloud_catalog"], true) << "other members are kept";
}

TEST_F(FilterScopeTest, EnterpriseAndAccountGroupLevels) {
  ExpectLanding(true, true);
  ExpectEnterprise();
  // Without a group name the tree is not needed, and the filter is the enterprise's own, with
  // include_all true.
  auto whole = Read("", "", true);
  ASSERT_TRUE(whole.has_value()) << whole.error().message();
  EXPECT_TRUE(whole->filter().IncludeAll);

  ExpectLanding(true, true);
  ExpectEnterprise();
  ExpectTree();
  // The name is turned into g-plat with the tree, and that id then picks the group's entry in the
  // enterprise record.
  auto group = Read("", "Platform", true);
  ASSERT_TRUE(group.has_value()) << group.error().message();
  EXPECT_FALSE(group->filter().IncludeAll);
  EXPECT_EQ(group->filter().IDFilter.Include->SearchTerms.at(0), "kept");
  group->filter().IncludeAll = true;
  Http().Expect("PUT", "/api/v1-beta/enterprises/ent-1", {200, "{}"});
  ASSERT_TRUE(group->Write(*endpoint_).ok());
  // The PUT carries the enterprise record with its revision 7-x, even though just the filter of
  // one group inside it was changed.
  auto body = nlohmann::json::parse(Http().requests().back().body);
  EXPECT_EQ(body["_rev"], "7-x");
  EXPECT_EQ(body["account_groups"]["g-plat"]["account_filters"]["include_all"], true);

  // A group that the record does not list reads empty and is not stored.
  ExpectLanding(true, true);
  ExpectEnterprise();
  ExpectTree();
  // Tools is in the tree, so the lookup succeeds with g-tools, but the record has an entry for
  // g-plat alone.
  auto unlisted = Read("", "Tools", true);
  ASSERT_TRUE(unlisted.has_value());
  EXPECT_FALSE(unlisted->filter().IncludeAll);
  unlisted->filter().IncludeAll = true;
  Http().Expect("PUT", "/api/v1-beta/enterprises/ent-1", {200, "{}"});
  ASSERT_TRUE(unlisted->Write(*endpoint_).ok());
  EXPECT_FALSE(
      nlohmann::json::parse(Http().requests().back().body)["account_groups"].contains("g-tools"));
}

TEST_F(FilterScopeTest, RefusalsAndOddReplies) {
  ExpectLanding(false, false);
  // No account record is queued: the missing right ends a changing read before the record is
  // fetched.
  EXPECT_TRUE(Read("", "", true).error().Is(errors::ErrNoPermissionAccountFilter()));
  ExpectLanding(false, false);
  Http().Expect("GET", "/api/v1-beta/catalogaccount", {200, "{}"});
  EXPECT_TRUE(Read("", "", false).has_value()) << "reading needs no right";

  ExpectLanding(true, true);
  ExpectEnterprise();
  ExpectTree();
  EXPECT_TRUE(Read("", "Nope", false).error().Is(errors::ErrAccountGroupNotFound()));

  // An enterprise account without its enterprise, and a tree without enterprises.
  Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"is_enterprise_account":true})"});
  // The landing page calls the account an enterprise but has no path, so there is no id to fetch
  // the record with. The scope must give an error instead of falling back to the account level.
  EXPECT_FALSE(Read("", "", false).has_value());
  ExpectLanding(true, true);
  ExpectEnterprise();
  Http().Expect("GET", "/ui/v1/enterprises?enterprise_account_id=account-1",
                {200, R"({"enterprises":[]})"});
  // An empty enterprise list is treated like a tree without the group, so the caller gets the same
  // error as for an unknown name.
  EXPECT_TRUE(Read("", "Platform", false).error().Is(errors::ErrAccountGroupNotFound()));
}

}  // namespace
}  // namespace plugin::commands::cmdfilter
