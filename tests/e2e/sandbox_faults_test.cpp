// Faults injected by the sandbox reach the plug-in as a failing, slow, broken or trickling
// service would: the user sees the plug-in's error, or waits, or ends the wait with Ctrl-C.

#include <signal.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

// Drives the plug-in as a child process against a sandbox server that has been told to misbehave,
// and checks exit status, output and elapsed time. The fixture tests share one path: a textual
// rule is parsed and added to the server, then a list command runs into it. A rule has to be
// injected before the command it should affect, and one without a times limit stays until the
// faults are cleared. The last test needs no fixture, since it starts the sandbox executable
// itself with bad arguments and expects it to exit.
class SandboxFaultsTest : public SandboxTest {
 protected:
  void Inject(const std::string& text) {
    auto rule = sandbox::ParseFaultRule(text);
    // A failed ASSERT returns from this helper only, so the calling test carries on without the
    // fault.
    ASSERT_TRUE(rule.has_value()) << rule.error().message();
    server_.AddFault(std::move(*rule));
  }
};

TEST_F(SandboxFaultsTest, FaultsReachTheUserAsThePluginsErrors) {
  const std::string catalogs = "\"" + server_.BaseURL() + "/api/v1-beta/catalogs\": ";
  struct Case {
    std::string rule;
    int status;
    std::string err;  // contained in the standard error
    // Zero for the error cases, which makes the lower bound on elapsed time hold trivially; only
    // the delay case sets 1500 ms.
    std::chrono::milliseconds at_least;
  } cases[] = {
      {"GET ^/api/v1-beta/catalogs$ status=503 times=1",
       1,
       "FAILED\nerror response from server: Error response from server. Status code: 503\n",
       {}},
      {"GET ^/api/v1-beta/catalogs$ status=429 retry-after=30 times=1",
       1,
       "FAILED\nerror response from server: Error response from server. Status code: 429\n",
       {}},
      {"GET ^/api/v1-beta/catalogs$ cut=100 times=1",
       1,
       "FAILED\nerror response from server: Get " + catalogs +
           "Transferred a partial file: transfer closed with ",
       {}},
      {"GET ^/api/v1-beta/catalogs$ delay=1500 times=1", 0, "", std::chrono::milliseconds(1500)},
  };
  // The cases share one server and the same path, so each rule carries times=1 to be spent before
  // the next is injected.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.rule);
    Inject(c.rule);
    const auto start = std::chrono::steady_clock::now();
    auto r = Run({"list"});
    EXPECT_GE(std::chrono::steady_clock::now() - start, c.at_least);
    EXPECT_EQ(r.status, c.status) << r.err;
    if (c.status == 0) {
      EXPECT_NE(r.out.find("Dev Catalog"), std::string::npos) << r.out;
    } else {
      EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
      EXPECT_EQ(r.out, "");
    }
  }
  auto after = Run({"list"});
  EXPECT_EQ(after.status, 0) << "every rule was used up: " << after.err;
}

TEST_F(SandboxFaultsTest, AServiceThatDoesNotAnswerEndsAtTheTimeLimit) {
  Inject("GET ^/api/v1-beta/catalogs$ delay=20000 times=1");
  const auto start = std::chrono::steady_clock::now();
  auto stalled = Run({"list"}, "catalog", {{"NIMBRA_KT_TIMEOUT", "2"}});
  EXPECT_EQ(stalled.status, 1) << stalled.err;
  // Ten seconds lies between the 2 s limit and the 20 s delay, so passing shows the command did
  // not wait for the reply.
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

TEST_F(SandboxFaultsTest, CtrlCEndsATricklingReplyPromptly) {
  Inject("GET ^/api/v1-beta/catalogs$ trickle=1/1000");
  testutil::ProcessOptions options;
  options.signal = SIGINT;
  options.signal_after = std::chrono::milliseconds(1000);
  options.timeout = std::chrono::seconds(20);
  const auto start = std::chrono::steady_clock::now();
  auto r = RunWith({"list"}, "catalog", {}, options);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  // Either ending counts: killed by the signal, or catching it and exiting with a non-zero status.
  EXPECT_TRUE(r.signal == SIGINT || (r.signal == 0 && r.status > 0))
      << "status " << r.status << " signal " << r.signal << "\n"
      << r.err;
  EXPECT_GE(elapsed, std::chrono::milliseconds(1000));  // it was still reading when interrupted
  // Leaves 1.5 s after the signal, which is sent at 1 s, for the process to end.
  EXPECT_LT(elapsed, std::chrono::milliseconds(2500));
  // Every configuration file is as it was or whole.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home_.path())) {
    if (entry.is_regular_file() && entry.path().extension() == ".json") {
      // accept returns false on a truncated file instead of throwing.
      EXPECT_TRUE(nlohmann::json::accept(testutil::ReadFile(entry.path().string())))
          << entry.path();
    }
  }
  // The trickle rule has no times limit, so without this the next list would trickle too.
  server_.ClearFaults();
  auto after = Run({"list"});
  EXPECT_EQ(after.status, 0) << "the sandbox still serves: " << after.err;
}

// The sandbox executable refuses a malformed rule at start, naming it and what is wrong.
TEST(SandboxCommandLineTest, AMalformedRuleOrLatencyIsAUsageError) {
  const std::string sandbox =
      (std::filesystem::path(ZENDEL_BINARY).parent_path() / "sandbox" / "zendel-sandbox").string();
  struct Case {
    std::vector<std::string> args;
    std::string first_line;
  } cases[] = {
      {{"--fault", "GET . status=503", "--fault", "GET / status=700"},
       "zendel-sandbox: --fault: bad fault rule \"GET / status=700\": status must be an HTTP "
       "status from 100 to 599, not \"700\"\n"},
      {{"--fault", "GET ( delay=5"},
       "zendel-sandbox: --fault: bad fault rule \"GET ( delay=5\": bad path expression \"(\": "
       "missing ): (\n"},
      {{"--latency", "soon"}, "usage: zendel-sandbox "},
      {{"--fault"}, "usage: zendel-sandbox "},
  };
  for (const Case& c : cases) {
    auto r = testutil::RunProcess(sandbox, c.args);
    EXPECT_EQ(r.status, 2) << c.first_line;
    // Compares only a prefix, as the usage text continues past the expected part.
    EXPECT_EQ(r.err.substr(0, c.first_line.size()), c.first_line);
    EXPECT_NE(r.err.find("[--fault RULE]... [--latency MS]"), std::string::npos) << r.err;
    EXPECT_EQ(r.out, "") << "it never started listening";
  }
}

}  // namespace
}  // namespace e2e
