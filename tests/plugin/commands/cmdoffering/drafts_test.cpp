// `offering refresh-version`, `create-draft`, `merge-draft` and `delete-version`.

#include "plugin/commands/cmdoffering/drafts.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The owning offering as the version lookup answers it.
std::string Owner(const std::string& number, const std::string& state) {
  // The lookup answers with the offering around the version, not with the version alone. Number
  // and state are the two values the gates judge, so they are the parameters; the ids stay fixed
  // to suit the locator c1.v1.
  return R"({"id":"o1","label":"Redis HA","catalog_id":"c1","kinds":[{"target_kind":"zup",)"
         R"("versions":[{"id":"v1","version":")" +
         number + R"(","state":{"current":")" + state + R"("}}]}]})";
}

class DraftsTest : public testutil::CommandTest {
 protected:
  // The path is fixed, so the tests using this helper have to pass the locator c1.v1.
  void ExpectLookup(const std::string& number, const std::string& state) {
    Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, Owner(number, state)});
  }
};

// Which versions each command accepts; a refused one gets no change request.
TEST_F(DraftsTest, StateGates) {
  const std::string draft_only = errors::ErrDraftVersionOnly().message();
  const std::string published_only = errors::ErrPublishedVersionOnly().message();
  // `create-draft` looks at the state and ignores the number, while `merge-draft` and
  // `refresh-version` look at the number. That is why "1.0.0-draft" in state "account-published"
  // can be merged, while "1.0.0" in state "draft" can not.
  struct Case {
    std::string command;
    std::string number, state;
    std::string refusal;  // empty: accepted
  } cases[] = {
      {"create-draft", "1.0.0", "account-published", ""},
      {"create-draft", "1.0.0", "public-published", ""},
      {"create-draft", "1.0.0", "draft", published_only},
      {"create-draft", "1.0.0", "deprecated", published_only},
      {"create-draft", "1.0.0", "Account-Published", published_only},
      {"merge-draft", "1.0.0-draft", "draft", ""},
      {"merge-draft", "1.0.0-draft", "account-published", ""},
      {"merge-draft", "1.0.0", "draft", draft_only},
      {"merge-draft", "1.0.0-DRAFT", "draft", draft_only},
      {"refresh-version", "1.0.0-draft", "draft", ""},
      {"refresh-version", "1.0.0", "draft", draft_only},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command + " " + c.number + " " + c.state);
    // The lookup is expected for refused versions too, since the refusal depends on its answer.
    ExpectLookup(c.number, c.state);
    if (c.refusal.empty()) {
      // A refresh acts on the offering and not on the locator, so after the gate it searches the
      // catalogs and then the offerings before it sends the PUT. The other two post straight to
      // the version.
      if (c.command == "refresh-version") {
        Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
        Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                      {200, R"({"resources":[{"id":"o1","label":"Redis HA"}]})"});
        // The target version is the number from the lookup, such as "1.0.0-draft", and not the
        // version's id v1.
        Http().Expect("PUT",
                      "/api/v1-beta/catalogs/c1/offerings/o1/reload?zipurl=https://h/r-2.tgz&"
                      "targetVersion=" +
                          c.number + "&includeConfig=false",
                      {200, "{}"});
      } else {
        // Creating a draft posts to `workingcopy`, merging one posts to `commit`.
        const char* path = c.command == "create-draft" ? "workingcopy" : "commit";
        Http().Expect("POST", std::string("/api/v1-beta/versions/c1.v1/") + path, {200, "{}"});
      }
    }
    // The blanks around the locator must be trimmed, or the request would not have the path c1.v1
    // that was queued.
    std::vector<std::string> words = {"offering", c.command, "--version-locator", " c1.v1 "};
    if (c.command == "refresh-version")
      words.insert(words.end(), {"--zipurl", "https://h/r-2.tgz"});
    base::Error err = Run(words);
    EXPECT_EQ(err.message(), c.refusal);
    if (!c.refusal.empty()) {
      // The request list grows over the cases, so its last entry belongs to this run. A GET there
      // means that the run ended with the lookup.
      EXPECT_EQ(Http().requests().back().method, "GET") << "no change is asked for";
      EXPECT_EQ(Out(), "");
    } else if (c.command == "refresh-version") {
      EXPECT_EQ(Out(),
                "Refreshing version " + c.number + " of Redis HA to use https://h/r-2.tgz\nOK\n");
    } else {
      EXPECT_EQ(Out(), "OK\n");
    }
    EXPECT_EQ(Err(), "");
  }
}

// On a terminal the version and the offering are cyan; the package address is not coloured.
TEST_F(DraftsTest, RefreshSaysWhatItDid) {
  ExpectPipeAndTerminal(
      {"offering", "refresh-version", "--vl", "c1.v1", "--zipurl", "https://h/a&b.tgz",
       "--include-config"},
      [&] {
        ExpectLookup("7.0.5-draft", "draft");
        Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
        Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                      {200, R"({"resources":[{"id":"o1","label":"Redis HA"}]})"});
        // The & inside the address has to be sent as %26, otherwise "b.tgz" would start a new
        // query parameter. The colon and slashes stay as they are, and the message shows the
        // address as typed.
        Http().Expect("PUT",
                      "/api/v1-beta/catalogs/c1/offerings/o1/reload?zipurl=https://h/a%26b.tgz&"
                      "targetVersion=7.0.5-draft&includeConfig=true",
                      {200, "{}"});
      },
      "Refreshing version 7.0.5-draft of Redis HA to use https://h/a&b.tgz\nOK\n",
      "Refreshing version \x1b[36;1m7.0.5-draft\x1b[0m of \x1b[36;1mRedis HA\x1b[0m to use "
      "https://h/a&b.tgz\n\x1b[32;1mOK\x1b[0m\n");
}

// Deletion has no state gate, so the locator goes into the path without being looked up. The count
// of one request confirms it.
TEST_F(DraftsTest, DeleteVersionNeedsNoLookup) {
  Http().Expect("DELETE", "/api/v1-beta/versions/c1.v9", {200, "{}"});
  ASSERT_EQ(Run({"offering", "delete-version", "--version-locator", "c1.v9"}).message(), "");
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
  EXPECT_EQ(Http().requests().size(), 1u);
}

TEST_F(DraftsTest, ServiceErrorsComeBackUnchangedWithNothingPrinted) {
  // A failed lookup ends the command before any change: no POST is queued for this run.
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {404, R"({"message":"no such version"})"});
  EXPECT_EQ(Run({"offering", "create-draft", "--version-locator", "c1.v1"}).message(),
            "Error response from server: Error response from server. Status code: 404");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  // Here the gate is passed and the change itself fails. The OK line must not appear, so it can be
  // printed only after the service has answered.
  ExpectLookup("1.0.0", "account-published");
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/workingcopy", {409, R"({"message":"x"})"});
  EXPECT_EQ(Run({"offering", "create-draft", "--version-locator", "c1.v1"}).message(),
            "Error response from server: Error response from server. Status code: 409");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
