// The `catalog offering` commands through the executable against the stand-in services: each
// command's main path, the requests it sends, and awkward names, addresses and locators.

#include <nlohmann/json.hpp>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

class OfferingCommandsTest : public OfferingSandboxTest {
 protected:
  // The last request to the services that changed something.
  sandbox::RecordedRequest LastChange() const {
    // Stays default-constructed, with an empty method, when nothing but GETs were recorded;
    // DraftCopyLifecycle relies on that to prove that no change was sent.
    sandbox::RecordedRequest last;
    for (const auto& q : ServiceRequests()) {
      // Overwriting on each match leaves the latest change, even when the command went on to read
      // something afterwards.
      if (q.method != "GET") last = q;
    }
    return last;
  }
};

TEST_F(OfferingCommandsTest, ImportListShowAndDelete) {
  const std::string catalog = "Dev Catalog";
  auto created = Offering({"create", "--catalog", catalog, "--zipurl",
                           "https://charts.example/my-app-1.2.3.tgz", "--include-config"});
  ASSERT_EQ(created.status, 0) << created.err;
  EXPECT_EQ(created.out, "OK\n");
  auto post = LastChange();
  EXPECT_EQ(post.method, "POST");
  EXPECT_EQ(post.query, "zipurl=https://charts.example/my-app-1.2.3.tgz&includeConfig=true");

  // The offering was created as my-app and is named MY-APP here: the lookup ignores case, while
  // the progress line repeats the name as typed.
  auto imported =
      Offering({"import-version", "-c", catalog, "-o", "MY-APP", "--zipurl",
                "https://charts.example/my-app-2.0.0.tgz", "--target-version", "2.0.0"});
  ASSERT_EQ(imported.status, 0) << imported.err;
  EXPECT_EQ(imported.out, "Importing version 2.0.0 of MY-APP...\nOK\n");
  // Versions gives "version=state" pairs. The import adds 2.0.0 beside 1.2.3 instead of replacing
  // it, and both start as drafts.
  EXPECT_EQ(Versions(catalog, "my-app"), (std::vector<std::string>{"1.2.3=draft", "2.0.0=draft"}));

  auto listed = Run({"offerings", "--catalog", "dev"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  EXPECT_NE(listed.out.find("my-app"), std::string::npos);
  EXPECT_NE(listed.out.find("\nRedis HA "), std::string::npos) << listed.out;

  auto shown = Offering({"get", "--catalog", catalog, "--offering", "my-app"});
  ASSERT_EQ(shown.status, 0) << shown.err;
  // The two expected lines are exactly 33 characters long, 30 up to the first line break and 3 for
  // "OK\n", so the tree that follows is left out of the comparison.
  EXPECT_EQ(shown.out.substr(0, 33), "Retrieving offering my-app...\nOK\n");
  EXPECT_NE(shown.out.find("|__2.0.0"), std::string::npos) << shown.out;

  auto deleted = Offering({"delete", "--catalog", catalog, "--offering", "my-app"});
  ASSERT_EQ(deleted.status, 0) << deleted.err;
  // Looking the offering up again must fail, which shows that the deletion took effect and was not
  // just reported.
  EXPECT_EQ(Offering({"get", "--catalog", catalog, "--offering", "my-app"}).status, 1);
}

TEST_F(OfferingCommandsTest, DraftCopyLifecycle) {
  const std::string catalog = "Dev Catalog";
  // VPC Landing Zone 2.0.0 is published to Orvaners in the seed.
  std::string published = Locator(catalog, "VPC Landing Zone", "2.0.0");
  ASSERT_FALSE(published.empty());
  // The blanks around the locator must be trimmed before it becomes a path segment; the path
  // checked below holds the bare locator.
  auto drafted = Offering({"create-draft", "--version-locator", " " + published + " "});
  ASSERT_EQ(drafted.status, 0) << drafted.err;
  EXPECT_EQ(LastChange().path, "/api/v1-beta/versions/" + published + "/workingcopy");

  // A second copy of the same version is refused by the service: its error, status 1.
  auto again = Offering({"create-draft", "--vl", published});
  EXPECT_EQ(again.status, 1);
  EXPECT_NE(again.err.find("FAILED\nError response from server"), std::string::npos) << again.err;

  // The copy is a version of its own, named after its source with "-draft" appended, and has its
  // own locator.
  std::string draft = Locator(catalog, "VPC Landing Zone", "2.0.0-draft");
  ASSERT_FALSE(draft.empty());
  auto refreshed = Offering({"refresh-version", "--vl", draft, "--zipurl",
                             "https://charts.example/vpc-2.0.1.tgz?token=a&b=c"});
  ASSERT_EQ(refreshed.status, 0) << refreshed.err;
  EXPECT_EQ(refreshed.out,
            "Refreshing version 2.0.0-draft of VPC Landing Zone to use "
            "https://charts.example/vpc-2.0.1.tgz?token=a&b=c\nOK\n");
  // The message shows the address as typed, but in the query its ?, = and & are escaped, so that
  // "b=c" stays part of zipurl instead of becoming a parameter of the request. With no target
  // version given, the draft's own number is sent.
  EXPECT_EQ(LastChange().query,
            "zipurl=https://charts.example/vpc-2.0.1.tgz%3Ftoken%3Da%26b%3Dc&"
            "targetVersion=2.0.0-draft&includeConfig=false");

  // Draft-only and published-only gates, with no change asked for.
  server_.ClearRequests();
  EXPECT_EQ(Offering({"merge-draft", "--vl", published}).status, 1);
  EXPECT_EQ(Offering({"refresh-version", "--vl", published}).status, 1);
  EXPECT_EQ(Offering({"create-draft", "--vl", draft}).status, 1);
  // An empty method means that the three refused commands sent nothing but reads. This holds
  // because the recorded requests were cleared just before them; otherwise the earlier refresh
  // would be found here.
  EXPECT_EQ(LastChange().method, "") << LastChange().path;

  auto merged = Offering({"merge-draft", "--version-locator", draft});
  ASSERT_EQ(merged.status, 0) << merged.err;
  // Merging consumes the draft copy: 2.0.0-draft is gone and 2.0.0 is still published. The 2.1.0
  // draft is a separate version that the merge must leave alone.
  EXPECT_EQ(Versions(catalog, "VPC Landing Zone"),
            (std::vector<std::string>{"2.0.0=orvane-published", "2.1.0=draft"}));

  std::string other = Locator(catalog, "VPC Landing Zone", "2.1.0");
  auto removed = Offering({"delete-version", "--version-locator", other});
  ASSERT_EQ(removed.status, 0) << removed.err;
  EXPECT_EQ(Versions(catalog, "VPC Landing Zone"),
            (std::vector<std::string>{"2.0.0=orvane-published"}));
}

TEST_F(OfferingCommandsTest, SearchAcrossCatalogs) {
  auto r = Offering({"search", "--offering", "redis", "--version", "7.0"});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.out.find("Dev Catalog"), std::string::npos);
  EXPECT_NE(r.out.find("   |__Kubernetes"), std::string::npos) << r.out;
  EXPECT_NE(r.out.find("|__7.0.5-draft"), std::string::npos);
  // The version filter matches part of a number: 7.0 keeps 7.0.5-draft and drops 6.2.0 of the same
  // offering.
  EXPECT_EQ(r.out.find("6.2.0"), std::string::npos) << "versions narrowed";

  // Neither the catalog filter nor the output format depends on case: "zürich" finds the one label
  // containing "Zürich", and "Json" is accepted as a format.
  auto json = Offering({"search", "--catalog", "zürich", "--output", "Json"});
  ASSERT_EQ(json.status, 0) << json.err;
  auto doc = nlohmann::json::parse(json.out);
  ASSERT_EQ(doc.size(), 1u);
  EXPECT_EQ(doc[0]["label"], "Équipe Données – Zürich");
}

TEST_F(OfferingCommandsTest, StatusesOfTheConventions) {
  // Status 2 stands for wrong usage and 1 for a command that was refused or failed. The missing
  // locator differs by command: create-draft ends with 1, refresh-version with 2.
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string err_part;
  } cases[] = {
      {{"create", "extra", "--catalog", "Dev Catalog"}, 2, "FAILED\nIncorrect Usage.\n"},
      {{"delete", "--catalog", "Dev Catalog"},
       2,
       "Incorrect Usage. The --offering is required: offering ID."},
      {{"create-draft"}, 1, "The version-locator flag is required."},
      {{"refresh-version"}, 2, "Incorrect Usage. The --version-locator is required"},
      // A locator that would leave its path segment is refused before anything is sent.
      {{"delete-version", "--vl", "c1/../../catalogs/x"}, 1, "cannot use \"c1/../../catalogs/x\""},
      // A version number the service does not know, without a full stop, or with several.
      {{"delete-version", "--vl", "nodot"}, 1, "Error response from server"},
      {{"merge-draft", "--vl", "a.b.c"}, 1, "Error response from server"},
      // An offering name nobody has.
      {{"import-version", "-c", "Dev Catalog", "-o", "No \"such\" & / thing", "--zipurl", "u"},
       1,
       "Could not find the offering specified."},
  };
  for (const auto& c : cases) {
    auto r = Offering(c.args);
    EXPECT_EQ(r.status, c.status) << c.args[0] << "\n" << r.err;
    EXPECT_NE(r.err.find(c.err_part), std::string::npos) << c.args[0] << "\n" << r.err;
  }
  // The usage errors show the command's help.
  EXPECT_NE(Offering({"create", "x"}).out.find("NAME:"), std::string::npos);
}

TEST_F(OfferingCommandsTest, OddNamesAndAddressesRoundTrip) {
  ASSERT_EQ(Run({"create", "--name", "Q \"A/B\" & Ça"}).status, 0);
  // Holds an existing %20, a plus sign, an ampersand, an empty parameter and a fragment, each of
  // which would change if the address were escaped or decoded once too often or cut at the #.
  const std::string address = "http://charts.example/Q%20chart-3.4.5.tgz?sig=a+b&x=#frag";
  // The catalog is found by its name in lower case, including ç for Ç, so case is folded beyond
  // ASCII and the quotes, slash and ampersand do not disturb the lookup.
  auto created = Offering({"create", "--catalog", "q \"a/b\" & ça", "--zipurl", address});
  ASSERT_EQ(created.status, 0) << created.err;
  auto listed = Run({"offerings", "--catalog", "Q \"A/B\" & Ça", "--output", "json"});
  ASSERT_EQ(listed.status, 0) << listed.err;
  auto page = nlohmann::json::parse(listed.out);
  ASSERT_EQ(page["resources"].size(), 1u);
  EXPECT_EQ(page["resources"][0]["kinds"][0]["versions"][0]["tgz_url"], address)
      << "the service receives the address as it was typed";

  // An address of more than 20000 characters has to end in an ordinary reported failure. The
  // checks leave open what the reason given is.
  const std::string long_address = "https://charts.example/" + std::string(20000, 'a') + ".tgz";
  auto too_long = Offering({"create", "--catalog", "q \"a/b\" & ça", "--zipurl", long_address});
  EXPECT_EQ(too_long.status, 1);
  EXPECT_NE(too_long.err.find("FAILED\n"), std::string::npos);
}

}  // namespace
}  // namespace e2e
