#include "plugin/commands/factory.h"

#include <gtest/gtest.h>

#include "plugin/resources/endpoint.h"
#include "support/command_harness.h"

namespace plugin::commands {
namespace {

class FactoryTest : public testutil::CommandTest {};

TEST_F(FactoryTest, EndpointsUseTheFactorysEnvironmentClockAndTransport) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[]})"});
  const commands::Factory& f = Factory();
  resources::KintraEndpoint e = f.Endpoint();
  EXPECT_EQ(e.Env, &Env());
  EXPECT_EQ(e.BaseURLPath, kServiceURL);
  EXPECT_EQ(e.AccountID, "account-1");
  ASSERT_TRUE(e.ListCatalogs().has_value());
  EXPECT_EQ(Http().requests().at(0).url, std::string(kServiceURL) + "/api/v1-beta/catalogs");
}

TEST_F(FactoryTest, AStaleTokenIsJudgedByTheFactorysClock) {
  // A token that expires in an hour is stale for a clock two hours ahead: the refresh fails
  // (no refresher in the harness), so nothing is sent.
  commands::Factory later = Factory();
  later.Clock.now = [] { return testutil::NowSeconds() + 7200; };
  auto listed = later.Endpoint().ListCatalogs();
  ASSERT_FALSE(listed.has_value());
  EXPECT_NE(listed.error().message().find("expired"), std::string::npos)
      << listed.error().message();
  EXPECT_TRUE(Http().requests().empty());
}

TEST_F(FactoryTest, BoundActionsGetTheFactory) {
  const commands::Factory& f = Factory();
  const commands::Factory* seen = nullptr;
  static const commands::Factory** out = nullptr;
  out = &seen;
  auto action = Bind(f, [](cli::Context&, const commands::Factory& given) {
    *out = &given;
    return base::Error();
  });
  cli::App app;
  cli::Context ctx(app, nullptr, nullptr);
  EXPECT_TRUE(action(ctx).ok());
  EXPECT_EQ(seen, &f);
}

}  // namespace
}  // namespace plugin::commands
