// `offering publish-to-account`, `publish-to-orvane`, `publish-to-public`, `deprecate` and
// `restore`: the rights and state gates, and what each sends before a refusal.

#include "plugin/commands/cmdoffering/publishing.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The state is pasted between JSON quotes without escaping, so it must be plain text. The ids
// match the locator c1.v1 used throughout, and the label is the name that the printed messages
// carry.
std::string OwnerInState(const std::string& state) {
  return R"({"id":"o1","label":"Redis HA","catalog_id":"c1","kinds":[{"target_kind":"zup",)"
         R"("versions":[{"id":"v1","version":"1.0.0","state":{"current":")" +
         state + R"("}}]}]})";
}

class PublishingTest : public testutil::CommandTest {};

// Rights are judged before the version is looked up, so a row refused for its rights has an empty
// state and registers no version reply. Wider publishing needs two rights: can_promote and the
// approval for that audience, and the approval for the other audience does not help. The deprecate
// and restore rows ask for no rights and are gated by the state alone.
TEST_F(PublishingTest, RightsAndStateGates) {
  struct Case {
    std::string command;
    std::string rights;  // the catalog context's reply; empty: not asked
    std::string state;   // the version's state; empty: not looked up
    std::string error;   // empty: published, with the change request
    std::string change;  // "METHOD path" of the change request
    std::string said;    // the line before the change request
  } cases[] = {
      {"publish-to-account", R"({"can_promote":true})", "draft", "",
       "POST /api/v1-beta/versions/c1.v1/account-publish", "Publishing Redis HA to the account"},
      {"publish-to-account", "{}", "", errors::ErrNoPermissionPromote().message(), ""},
      {"publish-to-orvane", R"({"can_promote":true,"can_approve_publish_orvane":true})", "draft",
       "", "POST /api/v1-beta/versions/c1.v1/orvane-publish",
       "Publishing Redis HA to all Orvaners"},
      {"publish-to-orvane", R"({"can_approve_publish_orvane":true})", "",
       errors::ErrNoPermissionPromote().message(), ""},
      {"publish-to-orvane", R"({"can_promote":true,"can_approve_publish_public":true})", "",
       errors::ErrOrvanePublishNotApproved().message(), ""},
      {"publish-to-public", R"({"can_promote":true,"can_approve_publish_public":true})",
       "deprecated", "", "POST /api/v1-beta/versions/c1.v1/public-publish",
       "Publishing Redis HA to public"},
      {"publish-to-public", R"({"can_promote":true,"can_approve_publish_orvane":true})", "",
       errors::ErrPublicPublishNotApproved().message(), ""},
      {"deprecate", "", "account-published", "", "POST /api/v1-beta/versions/c1.v1/deprecate",
       "Deprecating Redis HA..."},
      {"deprecate", "", "draft", errors::ErrPublishedVersionOnly().message(), ""},
      {"restore", "", "deprecated", "", "POST /api/v1-beta/versions/c1.v1/workingcopy",
       "Restoring Redis HA..."},
      {"restore", "", "account-published", errors::ErrDeprecatedVersionOnly().message(), ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.rights + " " + c.state);
    // The harness keeps the requests of earlier rows, so a row's own count is the difference from
    // this value.
    const std::size_t before = Http().requests().size();
    if (!c.rights.empty()) {
      Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
      Http().Expect("GET", "/ui/v1/catalogs/c1/context", {200, c.rights});
    }
    if (!c.state.empty())
      Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, OwnerInState(c.state)});
    if (!c.change.empty()) {
      // Splits at the first blank: "POST /api/..." gives the method from the first 4 characters
      // and the path from position 5 on.
      const std::size_t blank = c.change.find(' ');
      Http().Expect(c.change.substr(0, blank), c.change.substr(blank + 1),
                    {c.command == "restore" ? 200 : 202, "{}"});
    }
    base::Error err = Run({"offering", c.command, "--version-locator", "c1.v1"});
    EXPECT_EQ(err.message(), c.error);
    if (c.error.empty()) {
      // A publish command sends 4 requests: catalog list, context, version lookup and change.
      // Deprecate and restore send the last 2. An extra or skipped request fails here even when
      // the printed text is right.
      EXPECT_EQ(Http().requests().size() - before, (c.rights.empty() ? 0u : 2u) + 2u);
      EXPECT_EQ(Out(), c.said + "\nOK\n");
    } else {
      // The message line is printed after the gates, so a refused command leaves standard output
      // empty.
      EXPECT_EQ(Out(), "");
    }
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(PublishingTest, MessagesStandBeforeTheServicesAnswer) {
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, OwnerInState("deprecated")});
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/workingcopy", {200, "{}"});
  ASSERT_EQ(Run({"offering", "restore", "--vl", "c1.v1"}).message(), "");
  EXPECT_EQ(Out(), "Restoring Redis HA...\nOK\n");
  EXPECT_EQ(Err(), "");

  // The service refuses: the message stays above the error.
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, OwnerInState("account-published")});
  // Deprecate expects 202, so even a 200 counts as a refusal. That makes this reply enough to show
  // the message printed before the answer was known.
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/deprecate", {200, "{}"});
  EXPECT_EQ(Run({"offering", "deprecate", "--vl", "c1.v1"}).message(),
            "Error response from server. Status code: 200");
  EXPECT_EQ(Out(), "Deprecating Redis HA...\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(PublishingTest, EmptyLocatorAsksForTheContextFirstWhenPublishingWider) {
  // publish-to-account refuses at once.
  EXPECT_TRUE(Run({"offering", "publish-to-account"}).Is(errors::ErrVersionLocatorRequired()));
  EXPECT_EQ(Out(), "");
  // This holds because no earlier run in this test has sent anything; the check must stay ahead of
  // the loop below.
  EXPECT_TRUE(Http().requests().empty());
  // The wider ones resolve the empty catalog name first, which fails.
  for (const char* command : {"publish-to-orvane", "publish-to-public"}) {
    // The list holds one catalog, and neither its id nor its label equals the empty name, so the
    // search finds nothing and the missing locator is never reported as such.
    Http().Expect("GET", "/api/v1-beta/catalogs",
                  {200, R"({"resources":[{"id":"c1","label":"Dev"}]})"});
    EXPECT_TRUE(Run({"offering", command}).Is(errors::ErrCatalogNotFound())) << command;
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");
  }
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
