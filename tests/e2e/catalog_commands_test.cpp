// `catalog list`, `get`, `create` and `delete` through the executable against the stand-in
// services: the wiring from the host's environment and files to the services and back. The
// commands' own cases are tested in-process (tests/plugin/commands).

#include <nlohmann/json.hpp>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

// Adds nothing to the base fixture but gives these tests a suite name of their own.
class CatalogCommandsTest : public SandboxTest {};

TEST_F(CatalogCommandsTest, ListShowsATableWithOkAndSendsTheFixedHeaders) {
  auto r = Run({"list"});
  ASSERT_EQ(r.status, 0) << r.err;
  // The compared text is 28 characters long, which puts the ID column at offset 26 and so checks
  // the width of the name column as well as the titles.
  EXPECT_EQ(r.out.substr(0, 28), "Name                      ID");
  EXPECT_NE(r.out.find("Dev Catalog "), std::string::npos);
  EXPECT_NE(r.out.find("Équipe Données – Zürich "), std::string::npos);
  // The last column is padded too, hence the spaces before the line end.
  EXPECT_NE(r.out.find(" UTC   \n"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 3), "OK\n");

  auto requests = ServiceRequests();
  // A plain list must cost exactly one service request. This is an assertion because the first
  // element is used next.
  ASSERT_EQ(requests.size(), 1u);
  const auto& q = requests[0];
  EXPECT_EQ(q.method, "GET");
  EXPECT_EQ(q.path, "/api/v1-beta/catalogs");
  // Compares the scheme alone, the 7 characters of "Bearer ", and leaves the token itself out.
  EXPECT_EQ(q.Header("Authorization").substr(0, 7), "Bearer ");
  EXPECT_EQ(q.Header("X-Auth-Refresh-Token"), server_.RefreshToken());
  EXPECT_EQ(q.Header("X-Auth-Resource-Account"), server_.Data().User.AccountID);
  EXPECT_EQ(q.Header("X-Auth-Resource-Group"), server_.Data().User.ResourceGroupID);
  EXPECT_EQ(q.Header("Accept"), "application/json");
  // Expects the header to be absent or empty.
  EXPECT_EQ(q.Header("Pragma"), "");
}

TEST_F(CatalogCommandsTest, GetShowsTheCatalogTreeByCaseInsensitiveName) {
  auto r = Run({"get", "--catalog", "dev CATALOG"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Name "), std::string::npos);
  EXPECT_NE(r.out.find("Dev Catalog"), std::string::npos);
  EXPECT_NE(r.out.find("|__Redis HA"), std::string::npos);
  // The extra "|  " in front of the branch mark shows that this entry sits one level below the top
  // branches.
  EXPECT_NE(r.out.find("|  |__Kubernetes"), std::string::npos);
  EXPECT_NE(r.out.find("Published to account"), std::string::npos);
  EXPECT_EQ(r.out.substr(r.out.size() - 3), "OK\n");

  // Matching É with é needs case folding beyond ASCII, which the first lookup does not exercise.
  auto unicode = Run({"get", "--catalog", "équipe données – zürich"});
  EXPECT_EQ(unicode.status, 0) << unicode.err;
  EXPECT_NE(unicode.out.find("Jupyter Notebook Server"), std::string::npos);
}

TEST_F(CatalogCommandsTest, ColourSequencesInNamesAreShownInThePipeAndOnATerminal) {
  // A name that conceals what follows it and paints black on black.
  const std::string hostile = "\x1b[8mSecret\x1b[30;40m Catalog";
  // Stores the name with its raw escape bytes, so both commands below read it back from the
  // service.
  ASSERT_EQ(Run({"create", "--name", hostile}).status, 0);
  // A flat table, and a tree printed into the outer table.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{"list"}, std::vector<std::string>{"get", "--catalog", hostile}}) {
    for (const char* colour : {"false", "true"}) {
      SCOPED_TRACE(args[0] + " colour " + colour);
      auto r = Run(args, "catalog", {{"SKYCTL_COLOR", colour}});
      ASSERT_EQ(r.status, 0) << r.err;
      // The escape byte must appear as the four visible characters \x1b, with the rest of the
      // sequence as ordinary text.
      EXPECT_NE(r.out.find("\\x1b[8mSecret\\x1b[30;40m Catalog"), std::string::npos) << r.out;
      EXPECT_EQ(r.out.find("\x1b[8m"), std::string::npos);
      EXPECT_EQ(r.out.find("\x1b[30;40m"), std::string::npos);
      // The plug-in's own colours stay: the bold header of the table or of the tree.
      const bool colours_on = std::string(colour) == "true";
      // Comparing the two truth values checks both directions: the bold header must be there with
      // colour on and missing with colour off.
      EXPECT_EQ(r.out.find("\x1b[1mName") != std::string::npos, colours_on) << r.out;
    }
  }
}

TEST_F(CatalogCommandsTest, CreateSendsTheLabelGroupAndDescription) {
  // The empty description is deliberate: the body below must still carry short_description as an
  // empty text instead of dropping the field.
  auto r = Run({"create", "--name", "Team <Beta> & Co", "--description", ""});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "OK\n");
  const sandbox::RecordedRequest* post = nullptr;
  // Kept in a variable because post points into it; looping over the returned value directly would
  // leave the pointer dangling.
  auto requests = ServiceRequests();
  for (const auto& q : requests) {
    if (q.method == "POST") post = &q;
  }
  ASSERT_NE(post, nullptr);
  EXPECT_EQ(post->path, "/api/v1-beta/catalogs");
  EXPECT_EQ(post->body, R"({"label":"Team \u003cBeta\u003e \u0026 Co","resource_group_id":")" +
                            server_.Data().User.ResourceGroupID + R"(","short_description":""})");
  // The escapes belong to the request body alone; the listed name has its plain characters back.
  EXPECT_NE(Run({"list"}).out.find("Team <Beta> & Co"), std::string::npos);
}

TEST_F(CatalogCommandsTest, DeleteChecksTheRightAndAcceptsAPositionalName) {
  // Names a catalog the signed-in user may not delete; the refusal must give status 1 and its
  // message on standard error.
  auto denied = Run({"delete", "--catalog", "Production Apps"});
  EXPECT_EQ(denied.status, 1);
  EXPECT_NE(denied.err.find("You do not have the permission to delete this catalog."),
            std::string::npos);

  auto ok = Run({"delete", "Partner Software"});
  ASSERT_EQ(ok.status, 0) << ok.err;
  EXPECT_EQ(ok.out, "OK\n");
  // Lists again to confirm that the catalog is really gone, beyond the OK that delete printed.
  EXPECT_EQ(Run({"list"}).out.find("Partner Software"), std::string::npos);

  // From behaviour "1.0" on the positional argument no longer counts.
  auto beta = Run({"delete", "Dev Catalog"}, "catalog", {{"KT_BETA_VERSION", "1.0"}});
  EXPECT_EQ(beta.status, 1);
  EXPECT_NE(beta.err.find("You must provide a catalog name"), std::string::npos);
}

TEST_F(CatalogCommandsTest, ExpiredTokenIsRefreshedAndStored) {
  SignIn(-60);
  // Has to be read before the run, which replaces the token in this same file.
  std::string before = nlohmann::json::parse(testutil::ReadFile(ConfigPath()))["IAMToken"];
  auto r = Run({"list", "--output", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  std::string after = nlohmann::json::parse(testutil::ReadFile(ConfigPath()))["IAMToken"];
  EXPECT_NE(before, after);
  bool refreshed = false;
  // The refresh may come anywhere among the recorded requests, so one match is enough to keep the
  // flag true.
  for (const auto& q : server_.Requests()) refreshed |= q.path == "/identity/token";
  EXPECT_TRUE(refreshed);
}

TEST_F(CatalogCommandsTest, NotLoggedInSendsNothing) {
  auto doc = nlohmann::json::parse(testutil::ReadFile(ConfigPath()));
  // Blanks the token and keeps the rest of the configuration, so the refusal can be put down to
  // the missing login alone.
  doc["IAMToken"] = "";
  testutil::WriteFile(ConfigPath(), doc.dump());
  auto r = Run({"list"});
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("You are not logged in and cannot run this command."), std::string::npos);
  // The check must come before any service call, not follow from a rejected one.
  EXPECT_TRUE(ServiceRequests().empty());
}

}  // namespace
}  // namespace e2e

namespace e2e {
namespace {

TEST_F(CatalogCommandsTest, NamesWithSeparatorsQuotesAndAmpersandsRoundTrip) {
  // Quotes need escaping in JSON, while the slash, ampersand, question mark and hash have meanings
  // of their own in a URL. The name must come through the create body, the lookup and the JSON
  // output unchanged.
  const std::string name = "Q \"A/B\" & Co ?#";
  ASSERT_EQ(Run({"create", "--name", name}).status, 0);
  // Asks in lower case, yet the label must come back with the capitals it was created with.
  auto r = Run({"get", "--catalog", "q \"a/b\" & co ?#", "--output", "json"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(nlohmann::json::parse(r.out)["label"], name);
  auto deleted = Run({"delete", "--catalog", name});
  EXPECT_EQ(deleted.status, 0) << deleted.err;
  EXPECT_EQ(Run({"list"}).out.find("A/B"), std::string::npos);
}

}  // namespace
}  // namespace e2e
