#include "plugin/commands/factory.h"

#include <gtest/gtest.h>

#include "plugin/resources/endpoint.h"
#include "support/command_harness.h"

namespace plugin::commands {
namespace {

class FactoryTest : public testutil::CommandTest {};

// A request goes through the factory's transport, to the address the factory's environment
// names, as the signed-in account of the factory's plug-in context.
TEST_F(FactoryTest, EndpointsSendThroughTheTransportToTheEnvironmentsAddress) {
  Env().Set("KINTRA_ENDPOINT", "https://other.stub.example");
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[]})"});
  auto listed = Factory().Endpoint().ListCatalogs();
  ASSERT_TRUE(listed.has_value()) << listed.error().message();
  ASSERT_EQ(Http().requests().size(), 1u);
  const auto& q = Http().requests().back();
  EXPECT_EQ(q.url, "https://other.stub.example/api/v1-beta/catalogs");
  EXPECT_EQ(q.header.Get("X-Auth-Resource-Account"), "account-1");
}

// A token that expires in an hour is stale for a clock two hours ahead: the refresh fails (no
// refresher in the harness), so nothing is sent.
TEST_F(FactoryTest, AStaleTokenIsJudgedByTheFactorysClock) {
  commands::Factory later = Factory();
  later.Clock.now = [] { return testutil::NowSeconds() + 7200; };
  auto listed = later.Endpoint().ListCatalogs();
  ASSERT_FALSE(listed.has_value());
  EXPECT_EQ(listed.error().message(),
            "error response from server: Login token is expired. Please update tokens using "
            "'skyctl login' and try again");
  EXPECT_TRUE(Http().requests().empty());
}

}  // namespace
}  // namespace plugin::commands
