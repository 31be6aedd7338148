// `catalog create` in-process, against the HTTP stub.

#include "plugin/commands/cmdcreate/create.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdcreate {
namespace {

// Runs the create command in-process and checks the returned error, the output and the requests it
// sent. Each test first queues the stub's replies, then runs the command and compares. The replies
// cover a rights check followed by the POST that creates the catalog, so a refusal shows in how
// few requests were recorded.
class CreateTest : public testutil::CommandTest {};

TEST_F(CreateTest, SendsLabelGroupAndDescriptionAfterTheRightsCheck) {
  Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"can_create":true})"});
  Http().Expect("POST", "/api/v1-beta/catalogs", {201, "{}"});
  ASSERT_EQ(Run({"create", "--name", " Team <Beta> & Co ", "--description", ""}).message(), "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Http().requests().at(1).body,
            R"({"label":"Team \u003cBeta\u003e \u0026 Co","resource_group_id":"group-1",)"
            R"("short_description":""})");
}

TEST_F(CreateTest, PositionalNameBelowBehaviour10) {
  Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"can_create":true})"});
  Http().Expect("POST", "/api/v1-beta/catalogs", {201, "{}"});
  ASSERT_EQ(Run({"create", "Positional"}).message(), "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(nlohmann::json::parse(Http().requests().at(1).body)["label"], "Positional");
}

TEST_F(CreateTest, RefusalsBeforeAnythingIsCreated) {
  EXPECT_TRUE(Run({"create"}).Is(errors::ErrCatalogNameRequired()));
  EXPECT_EQ(Out(), "");

  Http().Expect("GET", "/ui/v1/landing/context", {200, R"({"can_create":false})"});
  EXPECT_TRUE(Run({"create", "--name", "x"}).Is(errors::ErrNoPermissionCreateCatalog()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  // The recorded requests add up over both runs: the missing name sent nothing and the refused
  // right sent one GET, so a POST would raise the count to 2.
  EXPECT_EQ(Http().requests().size(), 1u);
}

class CreateWithoutGroupTest : public testutil::CommandTest {};

TEST_F(CreateWithoutGroupTest, NoTargetedResourceGroupSendsNothing) {
  // Blanking the targeted group must stop the command even before the rights check, which is why
  // no reply is queued.
  HostConfig()["ResourceGroup"] = {{"GUID", ""}, {"Name", ""}};
  EXPECT_TRUE(Run({"create", "--name", "x"}).Is(errors::ErrResourceGroupRequired()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  EXPECT_TRUE(Http().requests().empty());
}

}  // namespace
}  // namespace plugin::commands::cmdcreate
