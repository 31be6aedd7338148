// `offering validate`, `validate-status`, `preinstall` and `preinstall-status`.

#include "plugin/commands/cmdoffering/validation.h"

#include <gmock/gmock.h>

#include <chrono>
#include <filesystem>

#include "plugin/commands/cliutils/runner.h"
#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The owning offering of version c1.v1, whose first kind has the given target.
std::string OwnerWithTarget(const std::string& target) {
  // The target is pasted in as JSON text without escaping. An empty one is allowed and gives a
  // kind with an empty target_kind.
  return R"({"id":"o1","label":"Redis HA","catalog_id":"c1","kinds":[{"target_kind":")" + target +
         R"(","versions":[{"id":"v1","version":"1.0.0","state":{"current":"draft"}}]}]})";
}

// The helpers register replies for the requests a command is about to make, so they must be called
// before Run. They use the locator c1.v1; a test with another locator registers its own replies.
class ValidationTest : public testutil::CommandTest {
 protected:
  void ExpectLookup(const std::string& target) {
    Http().Expect("GET", "/api/v1-beta/versions/c1.v1", {200, OwnerWithTarget(target)});
  }
  // Asking for the rights takes two requests, the catalog list and then the context of c1. The
  // refusing reply is an empty object, since a right that is absent counts as not granted.
  void ExpectRights(bool workspace) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
    Http().Expect("GET", "/ui/v1/catalogs/c1/context",
                  {200, workspace ? R"({"can_create_workspace":true})" : "{}"});
  }
  // The body of the last request sent.
  nlohmann::json LastBody() { return nlohmann::json::parse(Http().requests().back().body); }

  // GoogleTest builds a new fixture for each test, so files written by one test are not seen by
  // another.
  testutil::TempDir files_;
};

// Text whose first character after blanks is an opening brace is parsed as it stands. Other text
// must be a file name ending in .json or .txt, in lower case: V.JSON and v.yaml exist but are
// refused by name, before any reading. What is read must then be a JSON object, so the well-formed
// array in list.json is reported as unparsable.
TEST_F(ValidationTest, OverrideValuesForms) {
  testutil::WriteFile(files_.Join("v.json"), R"( {"replicas": 2} )");
  testutil::WriteFile(files_.Join("v.txt"), "{\"a\":{\"b\":[1]}}\n");
  testutil::WriteFile(files_.Join("list.json"), "[1, 2]");
  testutil::WriteFile(files_.Join("broken.json"), "{\"a\":");
  testutil::WriteFile(files_.Join("v.yaml"), "a: 1");
  testutil::WriteFile(files_.Join("V.JSON"), "{}");
  // A directory passes the name check, so this reaches the reading step and must fail there
  // instead of yielding empty text.
  std::filesystem::create_directories(files_.Join("dir.json"));
  // 17 << 20 is 17,825,792 bytes, or 17 MiB, of filler. The content is well-formed JSON, so the
  // error expected below comes from its size and is reported as a failure to read, not to parse.
  testutil::WriteFile(files_.Join("huge.json"), "{\"a\":\"" + std::string(17 << 20, 'x') + "\"}");
  const std::string unreadable = errors::ErrUnableToReadFile().message();
  const std::string invalid = errors::ErrInvalidInput().message();
  const std::string unparsable = errors::ErrUnableToParseJSON().message();
  struct Case {
    std::string text;
    std::string error;  // empty: the object's dump
    std::string object;
  } cases[] = {
      {R"(  {"x": "y"}  )", "", R"({"x":"y"})"},
      {files_.Join("v.json"), "", R"({"replicas":2})"},
      {files_.Join("v.txt"), "", R"({"a":{"b":[1]}})"},
      {"{}", "", "{}"},
      {files_.Join("list.json"), unparsable, ""},
      {files_.Join("broken.json"), unparsable, ""},
      {"{not json}", unparsable, ""},
      {"{\"a\":\"\xff\xfe\"}", unparsable, ""},
      {files_.Join("v.yaml"), invalid, ""},
      {files_.Join("V.JSON"), invalid, ""},
      {"[1]", invalid, ""},
      {files_.Join("missing.json"), unreadable, ""},
      {files_.Join("dir.json"), unreadable, ""},
      {files_.Join("huge.json"), unreadable, ""},
  };
  for (const Case& c : cases) {
    auto values = ReadOverrideValues(c.text);
    SCOPED_TRACE(c.text.substr(0, 80));
    if (c.error.empty()) {
      // Stops the test on a failure, because the next line dereferences the result.
      ASSERT_TRUE(values.has_value()) << values.error().message();
      // The comparison uses the compact form, so the blanks inside the files and around the inline
      // text do not show.
      EXPECT_EQ(json::Marshal(*values), c.object);
    } else {
      ASSERT_FALSE(values.has_value());
      EXPECT_EQ(values.error().message(), c.error);
    }
  }
}

// Each flag must land in its own member of the body, next to a resource group and region that no
// flag gives. The tags are split at the commas and neither trimmed nor filtered: "a, b,,c" becomes
// "a", " b", "" and "c".
TEST_F(ValidationTest, RequestBodyMemberByMember) {
  testutil::WriteFile(files_.Join("values.json"), R"({"image":{"tag":"7.0"}})");
  ExpectLookup("zup");
  ExpectRights(true);
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/validation/install",
                {202, R"({"workspace_id":"us-south.workspace.ws.1234abcd"})"});
  ASSERT_EQ(Run({"offering", "validate", "--vl", "c1.v1", "--override-values",
                 files_.Join("values.json"), "--workspace-name", "ws", "--workspace-tags",
                 "a, b,,c", "--cluster", "cl-1", "--namespace", "ns"})
                .message(),
            "");
  // Parsing and dumping again puts the members in alphabetical order, so the check does not depend
  // on the order in which they were sent.
  EXPECT_EQ(LastBody().dump(),
            R"({"cluster_id":"cl-1","namespace":"ns","override_values":{"image":{"tag":"7.0"}},)"
            R"("plandera":{"name":"ws","resource_group_id":"group-1","tags":["a"," b","","c"]},)"
            R"("region":"us-south"})");
  EXPECT_EQ(Out(),
            "Validating installation of Redis HA...\nOK\n"
            "Validation request accepted. You can follow the installation progress here: "
            "us-south.workspace.ws.1234abcd.\n");
  EXPECT_EQ(Err(), "");
}

// Outside production the closing line links to the test console's workspace page; on a
// terminal the link is bright yellow and bold, the offering cyan and the OK line green.
TEST_F(ValidationTest, DefaultsAndTheTestConsoleLink) {
  // The endpoint has to be in the host configuration before the command runs, since the console
  // address in the closing line follows from it. The other tests leave it alone and get the bare
  // workspace id.
  HostConfig()["APIEndpoint"] = "https://api.test.cloud.orvane.example";
  // Another target kind ignores the cluster flags.
  ExpectPipeAndTerminal(
      {"offering", "validate", "--vl", "c1.v1", "--cluster", "ignored"},
      [&] {
        ExpectLookup("terraform");
        ExpectRights(true);
        Http().Expect("POST", "/api/v1-beta/versions/c1.v1/validation/install",
                      {202, R"({"workspace_id":"w-1"})"});
      },
      "Validating installation of Redis HA...\n"
      "OK\n"
      "Validation request accepted. You can follow the installation progress here: "
      "https://console.test.cloud.orvane.example/plandera/workspaces/w-1/activity\n",
      "Validating installation of \x1b[36;1mRedis HA\x1b[0m...\n"
      "\x1b[32;1mOK\x1b[0m\n"
      "Validation request accepted. You can follow the installation progress here: "
      "\x1b[93;1mhttps://console.test.cloud.orvane.example/plandera/workspaces/w-1/"
      "activity\x1b[0m\n");
  // No workspace name was given, so the name member is left out instead of being sent empty, while
  // the tags fall back to cli-validate. There is no cluster_id either, although --cluster was on
  // the command line.
  EXPECT_EQ(LastBody().dump(),
            R"({"plandera":{"resource_group_id":"group-1","tags":["cli-validate"]},)"
            R"("region":"us-south"})");
}

// The steps follow the order in which the command checks: locator, workspace right, then the
// cluster flags. Each run registers just the replies needed to reach its refusal.
TEST_F(ValidationTest, RefusalsInTheirOrderWithNothingFurtherSent) {
  // No locator: nothing is looked up.
  EXPECT_TRUE(Run({"offering", "validate"}).Is(errors::ErrVersionLocatorRequired()));
  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(Http().requests().empty());

  // Without the workspace right the override file is never read.
  ExpectLookup("zup");
  ExpectRights(false);
  // The named file does not exist, so reading it would give a different error; getting the rights
  // error shows that the right is checked first.
  EXPECT_TRUE(Run({"offering", "validate", "--vl", "c1.v1", "--override-values",
                   files_.Join("missing.json")})
                  .Is(errors::ErrNoPermissionCreateWorkspace()));
  EXPECT_EQ(Out(), "");

  // A cluster target without a cluster, and without a namespace.
  for (const std::vector<std::string>& extra :
       {std::vector<std::string>{"--namespace", "ns"}, std::vector<std::string>{}}) {
    ExpectLookup("zorl");
    ExpectRights(true);
    std::vector<std::string> words = {"offering", "validate", "--vl", "c1.v1"};
    // The first round has a namespace but no cluster, the second has neither.
    words.insert(words.end(), extra.begin(), extra.end());
    base::Error err = Run(words);
    // As gives a null pointer for an error of another type, so this checks the kind of error
    // before its text.
    ASSERT_NE(err.As<cliutils::UsageError>(), nullptr) << err.message();
    // With both flags missing, the namespace is the one reported, so it is checked before the
    // cluster. The longer message about both flags appears when just the cluster is missing.
    EXPECT_EQ(err.message(),
              extra.empty() ? "Incorrect Usage. The --namespace is required: namespace."
                            : "Incorrect Usage. The cluster ID and namespace flags are required. "
                              "Use \"skyctl zq clusters\" to find the ID of the cluster. You can "
                              "choose a new or existing namespace.");
    EXPECT_EQ(Out(), "");
    EXPECT_EQ(Err(), "");
  }
  // Starting a validation is a POST, so a GET as the last request shows that the final refusal
  // came before it.
  EXPECT_EQ(Http().requests().back().method, "GET") << "no validation was started";
}

class ValidationWithoutGroupTest : public ValidationTest {};

TEST_F(ValidationWithoutGroupTest, NeedsATargetedResourceGroup) {
  // An empty GUID is treated as no targeted group. The right, the cluster and the namespace are
  // all supplied, which leaves the group as the one reason to refuse.
  HostConfig()["ResourceGroup"] = {{"GUID", ""}};
  ExpectLookup("zup");
  ExpectRights(true);
  EXPECT_TRUE(Run({"offering", "validate", "--vl", "c1.v1", "--cluster", "c", "--namespace", "n"})
                  .Is(errors::ErrResourceGroupRequired()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

// Without a full stop the whole locator serves both as the version and as the catalog. The version
// reply says catalog_id c1, yet the context asked for is that of abc, so the catalog is taken from
// the locator and not from the reply.
TEST_F(ValidationTest, LocatorWithoutFullStopNamesTheCatalog) {
  Http().Expect("GET", "/api/v1-beta/versions/abc", {200, OwnerWithTarget("")});
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"abc"}]})"});
  Http().Expect("GET", "/ui/v1/catalogs/abc/context", {200, "{}"});
  EXPECT_TRUE(
      Run({"offering", "validate", "--vl", "abc"}).Is(errors::ErrNoPermissionCreateWorkspace()));
  EXPECT_EQ(Out(), "");
}

// The table capitalises the state and shows the validated time, while the JSON output keeps the
// service's own spelling and all the members of this reply. The JSON text ends without a newline.
TEST_F(ValidationTest, StatusAsTableAndJson) {
  const char* valid =
      R"({"validated":"2024-05-01T10:00:00Z","requested":"2024-05-01T09:59:00Z","state":"valid",)"
      R"("last_operation":"install","target":{"workspace_id":"w-1"}})";
  // On a terminal the headers are bold and the first column cyan.
  ExpectPipeAndTerminal(
      {"offering", "validate-status", "--vl", "c1.v1"},
      [&] {
        Http().Expect("GET", "/api/v1-beta/versions/c1.v1/validation/install", {200, valid});
      },
      "State   Time   \nValid   2024-05-01T10:00:00Z   \n        \n",
      "\x1b[1mState\x1b[0m   \x1b[1mTime\x1b[0m   \n"
      "\x1b[36;1mValid\x1b[0m   2024-05-01T10:00:00Z   \n"
      "\x1b[36;1m\x1b[0m        \n");
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1/validation/install", {200, valid});
  ASSERT_EQ(Run({"offering", "validate-status", "--vl", "c1.v1", "--output", "json"}).message(),
            "");
  EXPECT_EQ(Out(), R"({
    "validated": "2024-05-01T10:00:00Z",
    "requested": "2024-05-01T09:59:00Z",
    "state": "valid",
    "last_operation": "install",
    "target": {
        "workspace_id": "w-1"
    }
})");
  EXPECT_EQ(Err(), "");

  // Odd replies: missing members read as empty, a wrong type is a clear error.
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1/validation/install", {200, "{}"});
  ASSERT_EQ(Run({"offering", "validate-status", "--vl", "c1.v1"}).message(), "");
  // An empty state is shown as "Not yet validated". The first column is as wide as its longest
  // cell plus three blanks: that text has 17 characters, so Time starts after 20. The closing row
  // is a single blank cell of the same width.
  EXPECT_EQ(Out(),
            "State               Time   \n"
            "Not yet validated      \n"
            "                    \n");
  Http().Expect("GET", "/api/v1-beta/versions/c1.v1/validation/install", {200, R"({"state":7})"});
  EXPECT_EQ(
      Run({"offering", "validate-status", "--vl", "c1.v1"}).message(),
      "Error response from server: json: cannot unmarshal number into \"state\" (expected string)");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(ValidationTest, PreinstallAndItsStatus) {
  // No rights are registered, because preinstall looks up the version but does not ask for the
  // catalog context.
  ExpectLookup("zorl");
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/preinstall", {202, "{}"});
  ASSERT_EQ(Run({"offering", "preinstall", "--vl", "c1.v1", "--namespace", "ns"}).message(), "");
  // An omitted --cluster leaves cluster_id out of the body, whereas plandera is sent even when it
  // is empty.
  EXPECT_EQ(LastBody().dump(), R"({"namespace":"ns","plandera":{}})");
  EXPECT_EQ(Out(),
            "Running preinstall\nOK\nPreinstall request successful. This pre-install script will "
            "take 2-3 minutes to run.\n");
  EXPECT_EQ(Err(), "");

  // The status needs a namespace whatever the version installs into.
  base::Error err = Run({"offering", "preinstall-status", "--vl", "c1.v1"});
  EXPECT_EQ(err.message(), "Incorrect Usage. The --namespace is required: namespace.");
  EXPECT_EQ(Out(), "");
  // In the query, unlike in the body above, a missing cluster is sent as an empty cluster_id. The
  // blank in the namespace "n s" must be percent-encoded as %20.
  Http().Expect("GET", "/ui/v1/versions/c1.v1/preinstall?cluster_id=&namespace=n%20s",
                {200, R"({"phase":"Succeeded","exitCode":0})"});
  ASSERT_EQ(Run({"offering", "preinstall-status", "--vl", "c1.v1", "--namespace", "n s"}).message(),
            "");
  EXPECT_EQ(Out(),
            "Phase   \n"
            "Succeeded   \n"
            "   \n");
  EXPECT_EQ(Err(), "");
}

// Waiting for the jobs: the status requests come on the clock's schedule (which the harness
// runs without sleeping), progress goes to standard error, the result to standard output.
class WaitTest : public ValidationTest {
 protected:
  // One path serves both to start a validation with POST and to read its status with GET, so the
  // method tells the two apart.
  static constexpr char kStatus[] = "/api/v1-beta/versions/c1.v1/validation/install";
  // The query holds the cluster and namespace, so a run that uses this reply must pass --cluster
  // cl and --namespace ns.
  static constexpr char kPreinstallStatus[] =
      "/ui/v1/versions/c1.v1/preinstall?cluster_id=cl&namespace=ns";

  // With an empty target the cluster and namespace flags are not required, so the tests can run
  // validate with the locator alone.
  void ExpectValidationStart() {
    ExpectLookup("");
    ExpectRights(true);
    Http().Expect("POST", kStatus, {202, R"({"workspace_id":"w-1"})"});
  }
  // Each call supplies one reply, and successive polls receive them in the order registered. A
  // test must register as many as the wait will ask for.
  void ExpectStatus(const std::string& body, int status = 200,
                    std::vector<std::pair<std::string, std::string>> headers = {}) {
    Http().Expect("GET", kStatus, {.status = status, .body = body, .headers = std::move(headers)});
  }
  // The validated time is the same for every state, in_progress included, so it cannot help to
  // tell an old ending from a new one; the requested time and the order of replies have to.
  static std::string Validation(const std::string& state, const std::string& requested = "") {
    return R"({"state":")" + state + R"(","requested":")" + requested +
           R"(","validated":"2024-05-01T10:00:00Z","last_operation":"install",)"
           R"("target":{"workspace_id":"w-1"}})";
  }
  std::size_t StatusRequests() const {
    std::size_t n = 0;
    for (const auto& r : const_cast<WaitTest*>(this)->Http().requests()) {
      n += r.method == "GET" && r.url.ends_with(kStatus);
    }
    return n;
  }
};

TEST_F(WaitTest, ValidateWaitsUntilTheValidationIsValid) {
  ExpectValidationStart();
  // The previous validation's result does not count; this one is seen in progress first.
  ExpectStatus(Validation("valid", "2020-01-01T00:00:00Z"));
  // This reply is needed: the last one has no requested time, so without having seen the job in
  // progress the wait would still call it pending.
  ExpectStatus(Validation("in_progress"));
  ExpectStatus(Validation("valid"));
  ASSERT_EQ(Run({"offering", "validate", "--vl", "c1.v1", "--wait"}).message(), "");
  EXPECT_EQ(Out(),
            "Validating installation of Redis HA...\n"
            "OK\n"
            "Validation request accepted. You can follow the installation progress here: w-1.\n"
            "State   Time   \n"
            "Valid   2024-05-01T10:00:00Z   \n"
            "        \n");
  // The first poll follows a pause of 1.8 to 2.2 seconds, shown as 1s or 2s because the fraction
  // is dropped. The patterns for the later lines are wider, as the variations add up.
  EXPECT_TRUE(testing::Matches(
      testing::MatchesRegex("Waiting for the validation: pending \\([12]s\\)\n"
                            "Waiting for the validation: in_progress \\([0-9]s\\)\n"
                            "Waiting for the validation: valid \\([0-9]+s\\)\n"))(Err()))
      << Err();
  // 2 s, 3 s and 4.5 s, each varied by a tenth at most.
  ASSERT_EQ(Sleeps().size(), 3u);
  // The pauses grow by half each time, from 2000 to 3000 to 4500 milliseconds, and the tolerance
  // is a tenth of the value checked.
  EXPECT_NEAR(Sleeps()[0].count(), 2000, 200);
  EXPECT_NEAR(Sleeps()[2].count(), 4500, 450);
}

// Following a job started earlier, the command has no sent time to compare, so replies without a
// requested time count. It polls at once, hence the 0s in the first progress line.
TEST_F(WaitTest, AnInvalidValidationShowsItsStatusThenFails) {
  ExpectStatus(Validation("in_progress"));
  ExpectStatus(Validation("invalid"));
  // The format name is accepted in capitals as well. The status is still printed when the job
  // ended badly, and the failure is returned as the command's error afterwards.
  base::Error err =
      Run({"offering", "validate-status", "--vl", "c1.v1", "--wait", "--output", "JSON"});
  EXPECT_EQ(err.message(), "The validation of c1.v1 is invalid. Last operation: install.");
  // Standard output stays one JSON document.
  nlohmann::json shown = nlohmann::json::parse(Out());
  EXPECT_EQ(shown["state"], "invalid");
  EXPECT_TRUE(testing::Matches(
      testing::MatchesRegex("Waiting for the validation: in_progress \\(0s\\)\n"
                            "Waiting for the validation: invalid \\([12]s\\)\n"))(Err()))
      << Err();
}

TEST_F(WaitTest, TheTimeOutEndsTheWaitAndNamesTheCommandThatFollowsTheJob) {
  // At once, after about 2 s, and at the time-out of 4 s.
  for (int i = 0; i < 3; ++i) ExpectStatus(Validation("in_progress"));
  base::Error err =
      Run({"offering", "validate-status", "--vl", "c1.v1", "--wait", "--timeout", "4"});
  // The bare number 4 is read as seconds and shown as 4s. The message repeats the locator, so the
  // suggested command can be run as it stands.
  EXPECT_EQ(err.message(),
            "The validation of c1.v1 is still in_progress after 4s; the job goes on in the "
            "service. To follow it, run skyctl catalog offering validate-status "
            "--version-locator c1.v1 --wait");
  EXPECT_EQ(Out(), "");
  std::chrono::milliseconds waited{0};
  for (auto d : Sleeps()) waited += d;
  // The sum is exact although the pauses vary, because the last one is cut to the time left: after
  // 2.1 s, the next pause is 1.9 s instead of about 3 s.
  EXPECT_EQ(waited, std::chrono::seconds(4));
}

TEST_F(WaitTest, PassingFailuresAreTriedAgainAndUnreadableRepliesMeanNotYet) {
  // Three replies that do not end the wait: two server failures, and between them a 200 whose
  // state has the wrong type. Without --wait that same body is reported as an error.
  ExpectStatus(R"({"message":"busy"})", 503, {{"Retry-After", "4"}});
  ExpectStatus(R"({"state":7})");
  ExpectStatus("<html>", 502);
  ExpectStatus(Validation("valid"));
  ASSERT_EQ(Run({"offering", "validate-status", "--vl", "c1.v1", "--wait"}).message(), "");
  // The Retry-After header replaces the usual first pause of about 2 s, and it is followed
  // exactly, without variation.
  EXPECT_EQ(Sleeps().front(), std::chrono::seconds(4));
  EXPECT_NE(Out().find("Valid"), std::string::npos);

  // Any other failure ends the wait with the error the command gives without --wait.
  ExpectStatus(Validation("in_progress"));
  // A 404 is not retried. The in_progress reply before it shows that the wait is broken off even
  // after a good answer, and that no table is printed for it.
  ExpectStatus(R"({"message":"gone"})", 404);
  EXPECT_EQ(Run({"offering", "validate-status", "--vl", "c1.v1", "--wait"}).message(),
            "Error response from server: Error response from server. Status code: 404");
  EXPECT_EQ(Out(), "");
}

TEST_F(WaitTest, PreinstallWaitsUntilTheScriptFails) {
  ExpectLookup("zup");
  Http().Expect("POST", "/api/v1-beta/versions/c1.v1/preinstall", {202, "{}"});
  // The replies carry no start time, so a Failed phase on its own would read as pending. Seeing
  // Running first makes the failure count as this job's. The null exit code must be readable too,
  // as the script has not ended yet.
  Http().Expect("GET", kPreinstallStatus, {200, R"({"phase":"Running","exitCode":null})"});
  Http().Expect("GET", kPreinstallStatus,
                {200, R"({"phase":"Failed","exitCode":3,"reason":"Error","logs":"boom"})"});
  base::Error err = Run({"offering", "preinstall", "--vl", "c1.v1", "--cluster", "cl",
                         "--namespace", "ns", "--wait", "--timeout", "1h30m"});
  // The name and version come from the looked-up offering, the reason and exit code from the last
  // status. The suggested command repeats the cluster and namespace and asks for JSON, since the
  // table shows the phase and not the logs.
  EXPECT_EQ(err.message(),
            "The preinstall of Redis HA 1.0.0 failed: Error (exit code 3). Its logs are shown by "
            "skyctl catalog offering preinstall-status --version-locator c1.v1 --cluster cl "
            "--namespace ns --output json");
  EXPECT_EQ(Out(),
            "Running preinstall\nOK\nPreinstall request successful. This pre-install script will "
            "take 2-3 minutes to run.\n"
            "Phase   \n"
            "Failed   \n"
            "   \n");

  // The status command follows a job started earlier, and says when it succeeded.
  Http().Expect("GET", kPreinstallStatus, {200, R"({"phase":"Succeeded","exitCode":0})"});
  ASSERT_EQ(Run({"offering", "preinstall-status", "--vl", "c1.v1", "--cluster", "cl", "--namespace",
                 "ns", "--wait"})
                .message(),
            "");
  EXPECT_EQ(Out(), "Phase   \nSucceeded   \n   \n");
  // The job had already ended at the first poll, which comes without a pause, so the time is
  // exactly 0s and needs no pattern.
  EXPECT_EQ(Err(), "Waiting for the preinstall: Succeeded (0s)\n");
}

// Four commands with four sets of flags give 16 runs. The first set has a well-formed duration and
// is refused for lacking --wait; the others have --wait and a zero, unreadable or negative
// duration.
TEST_F(WaitTest, BadTimeOutsAreUsageErrorsAndNothingIsSent) {
  const struct {
    std::vector<std::string> flags;
    const char* error;
  } kCases[] = {
      {{"--timeout", "10m"}, "Incorrect Usage. The --timeout flag is only valid with --wait."},
      {{"--wait", "--timeout", "0"},
       "Incorrect Usage. Invalid --timeout value \"0\": give a positive duration such as 90s, 10m "
       "or 1h30m, or a whole number of seconds."},
      {{"--wait", "--timeout", "ten"},
       "Incorrect Usage. Invalid --timeout value \"ten\": give a positive duration such as 90s, "
       "10m or 1h30m, or a whole number of seconds."},
      {{"--wait", "--timeout=-5s"},
       "Incorrect Usage. Invalid --timeout value \"-5s\": give a positive duration such as 90s, "
       "10m or 1h30m, or a whole number of seconds."},
  };
  for (const char* command : {"validate", "validate-status", "preinstall", "preinstall-status"}) {
    for (const auto& c : kCases) {
      std::vector<std::string> words = {"offering", command, "--vl", "c1.v1", "--namespace", "n"};
      // Keeps the first four words, which drops --namespace n for the two validate commands. The
      // preinstall commands keep it, so that a missing namespace is not the error they report.
      if (std::string_view(command).starts_with("validate")) words.resize(4);
      words.insert(words.end(), c.flags.begin(), c.flags.end());
      SCOPED_TRACE(testing::PrintToString(words));
      base::Error err = Run(words);
      ASSERT_NE(err.As<cliutils::UsageError>(), nullptr) << err.message();
      EXPECT_EQ(err.message(), c.error);
    }
  }
  // Checked after all the runs, this shows that the time-out is examined before even the version
  // lookup.
  EXPECT_TRUE(Http().requests().empty());
}

TEST_F(WaitTest, OnATerminalTheProgressIsOneLineClearedAtTheEnd) {
  SetTerminal(true);
  ExpectStatus(Validation("in_progress"));
  ExpectStatus(Validation("valid"));
  ASSERT_EQ(Run({"offering", "validate-status", "--vl", "c1.v1", "--wait"}).message(), "");
  // Each update returns to the start of the line with \r and erases it with \x1b[K, so a newline
  // anywhere would leave old progress on the screen.
  EXPECT_EQ(Err().find('\n'), std::string::npos) << Err();
  EXPECT_TRUE(Err().starts_with("\r\x1b[KWaiting for the validation: in_progress (0s)\r\x1b[K"))
      << Err();
  // The pattern has to match the whole text, so the erasing sequence must be the very last thing
  // written, leaving an empty line for what follows.
  EXPECT_TRUE(testing::Matches(testing::MatchesRegex(".*: valid \\([12]s\\)\r\x1b\\[K"))(Err()))
      << Err();
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
