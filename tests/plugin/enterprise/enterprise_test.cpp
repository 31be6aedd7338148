/*
 * Checks how the enterprise, account group and account records are read from and written to JSON,
 * above all which members appear when empty and in what order.
 */
#include "plugin/enterprise/enterprise.h"

#include <gtest/gtest.h>

#include "json/codec.h"

namespace plugin::enterprise {
namespace {

// Members missing from these lines, such as the name of a group, are left out while empty.
TEST(EnterpriseRecordsTest, EmptyRecordsWriteTheirAlwaysWrittenMembers) {
  EXPECT_EQ(json::Marshal(Enterprise{}), R"({"id":"","enterprise_account_id":""})");
  EXPECT_EQ(json::Marshal(AccountGroup{}), R"({"id":"","enterprise_account_id":""})");
  EXPECT_EQ(json::Marshal(Account{}),
            R"({"id":"","enterprise_account_id":"","enterprise_id":"","enterprise_path":"",)"
            R"("name":"","is_enterprise_account":false})");
}

TEST(EnterpriseRecordsTest, FilledRecordsRoundTripInTableOrder) {
  AccountGroup g;
  // The input runs in reverse, so the output order below can only come from the record.
  ASSERT_TRUE(json::Unmarshal(R"({"name":"Dev","enterprise_path":"e/g","enterprise_id":"e",)"
                              R"("enterprise_account_id":"acc","id":"g"})",
                              g)
                  .ok());
  EXPECT_EQ(json::Marshal(g), R"({"id":"g","enterprise_account_id":"acc","enterprise_id":"e",)"
                              R"("enterprise_path":"e/g","name":"Dev"})");
  Enterprise e;
  ASSERT_TRUE(json::Unmarshal(R"({"name":"Ent","id":"e"})", e).ok());
  // The account id was not in the input but is written anyway, while the empty path is not.
  EXPECT_EQ(json::Marshal(e), R"({"id":"e","enterprise_account_id":"","name":"Ent"})");
}

}  // namespace
}  // namespace plugin::enterprise
