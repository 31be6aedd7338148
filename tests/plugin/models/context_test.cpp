/*
 * Checks the records that tell a client what the current account may see and do. Unlike records
 * that leave out empty members, these write every member, so a false permission appears as false
 * and a path that was never read appears as null.
 */
#include "plugin/models/context.h"

#include <gtest/gtest.h>

#include "plugin/models/wire_test_util.h"

namespace plugin::models {
namespace {

using wiretest::Reencode;

TEST(LandingContextTest, ReadsTheEnterprisePath) {
  // The enterprise path runs from the enterprise down to the account, and each step may carry
  // filters of its own.
  LandingContext c;
  ASSERT_TRUE(
      json::Unmarshal(R"({"can_manage_account":true,"is_enterprise_account":true,)"
                      R"("enterprise_path":[{"type":"enterprise","id":"e1"},)"
                      R"({"type":"account","id":"a1","account_filters":{"include_all":true}}]})",
                      c)
          .ok());
  EXPECT_TRUE(c.CanManageAccount);
  EXPECT_TRUE(c.IsEnterpriseAccount);
  ASSERT_EQ(c.EnterprisePath.size(), 2u);
  EXPECT_EQ(c.EnterprisePath[0].ID, "e1");
  EXPECT_TRUE(c.EnterprisePath[1].AccountFilters.IncludeAll);
}

TEST(WireContextTest, EveryMemberIsWrittenInTableOrder) {
  EXPECT_EQ(Reencode<LandingContext>("{}"),
            R"({"account_filters":{"include_all":false,"id_filters":{}},"can_create":false,)"
            R"("can_manage_account":false,"account_type":"","is_enterprise_account":false,)"
            R"("read_only":false,"enterprise_path":null})");
  // enterprise_path is the last member written, so comparing the end of the text is enough. An
  // empty list that was read stays [] and does not become null.
  const std::string empty_path = Reencode<LandingContext>(R"({"enterprise_path":[]})");
  EXPECT_TRUE(empty_path.ends_with(R"("enterprise_path":[]})")) << empty_path;
  // One permission is set, so a flag stored under a neighbour's key would show up as a misplaced
  // true.
  EXPECT_EQ(Reencode<CatalogContext>(R"({"can_approve_publish_public":true})"),
            R"({"account_filters":{"include_all":false,"id_filters":{}},)"
            R"("can_approve_publish_orvane":false,"can_approve_publish_public":true,)"
            R"("can_bind_entitlement":false,"can_create_workspace":false,"can_delete":false,)"
            R"("can_promote":false,"can_read_workspace":false,"can_update":false,)"
            R"("catalog_filters":{"include_all":false,"id_filters":{}}})");
}

}  // namespace
}  // namespace plugin::models
