/*
 * Runs the plug-in's version check against a temporary configuration directory and a local HTTP
 * server, then looks at the notice printed, the requests received and the configuration file left
 * behind. A test plants a cache or changes the served list first and then calls Notice, which
 * builds a context and runs the check. The last test replaces the server with one that holds the
 * connection, to measure how long the check may take.
 */
#include "plugin/update_check.h"

#include <gtest/gtest.h>

#include <chrono>
#include <sstream>

#include "base/timestamp.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"
#include "support/loopback_server.h"
#include "support/test_util.h"

namespace plugin {
namespace {

// A plug-in context over a temporary configuration directory and a repository stand-in.
class UpdateCheckTest : public ::testing::Test {
 protected:
  void SetUp() override {
    sdk::terminal::SetColorsEnabled(false);
    plugin::i18n::Init();
    testutil::WriteFile(home_.Join("config.json"), R"({"SDKVersion":"0.3.0"})");
  }

  std::unique_ptr<sdk::plugin::PluginContext> Context() {
    return sdk::plugin::InitPluginContext("zendel", env_);
  }

  void Cache(const std::string& version, const std::string& checked) {
    testutil::WriteFile(home_.Join("plugins/zendel/config.json"),
                        R"({"latest-prod-version":")" + version +
                            R"(","latest-prod-version-checked":")" + checked + R"("})");
  }

  // The context is built anew in every call, after the test has written its files, so a second
  // call in one test starts from the files as they are then.
  std::string Notice() {
    std::istringstream in;
    std::ostringstream out, err;
    sdk::terminal::terminalUI ui(in, out, err);
    auto context = Context();
    CheckPluginVersion(*context, ui, env_, base::Clock::System());
    return out.str();
  }

  testutil::TempDir home_;
  // 0.7.10 is both the higher version and the later update. Compared as plain text it would sort
  // before the 0.7.3 that the tests cache, so the expected notice also shows that the parts count
  // as numbers.
  std::string answer_ = R"([{"version":"0.7.1","updated":"2020-01-01T00:00:00Z"},
                            {"version":"0.7.10","updated":"2020-02-01T00:00:00Z"}])";
  // The handler reads answer_ when a request comes in, so a test can change the list while the
  // server runs. The order of the members matters: answer_ must outlive the server that reads it,
  // and env_ needs the server's address.
  testutil::LoopbackServer repo_{[this](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, answer_};
  }};
  base::MapEnvironment env_{{"SKYCTL_CONFIG_HOME", home_.path().string()},
                            {"ZENDEL_PLUGIN_REPOSITORY", repo_.url()}};
};

TEST_F(UpdateCheckTest, FreshCacheAnswersWithoutARequest) {
  // A check made two hours ago (7200 seconds), written in local time with its offset, still counts
  // as fresh.
  Cache("0.7.3",
        base::Timestamp::FromUnix(base::Timestamp::Now().Unix() - 7200).Local().RFC3339Seconds());
  EXPECT_EQ(Notice(), "");
  EXPECT_TRUE(repo_.requests().empty());
}

TEST_F(UpdateCheckTest, StaleOrUnreadableCacheAsksAndStoresTheLatestVersion) {
  // The first time is long past, the second is no time at all; both must lead to a request.
  for (const char* checked : {"2020-01-31T15:04:05+01:00", "yesterday"}) {
    Cache("0.7.3", checked);
    EXPECT_EQ(Notice(),
              "\nPlugin version 0.7.10 is now available. To update run: skyctl plugin update "
              "kintra\n\n");
    std::string stored = testutil::ReadFile(home_.Join("plugins/zendel/config.json"));
    EXPECT_NE(stored.find(R"("latest-prod-version": "0.7.10")"), std::string::npos) << stored;
    EXPECT_NE(stored.find(R"("latest-prod-version-informed": "")"), std::string::npos);
  }
  // One request per round of the loop: the second round's unreadable time was not covered by what
  // the first had stored.
  ASSERT_EQ(repo_.requests().size(), 2u);
  EXPECT_EQ(repo_.requests()[0].target, "/nb/list/kintra");
}

TEST_F(UpdateCheckTest, SameVersionOrEmptyListShowsNothing) {
  answer_ = R"([{"version":"0.7.3","updated":"2020-01-01T00:00:00Z"}])";
  EXPECT_EQ(Notice(), "");
  answer_ = "[]";
  // Puts a cache without any version in place, so that nothing kept from the first call can answer
  // the second. An empty list must then leave the file byte for byte as it was.
  testutil::WriteFile(home_.Join("plugins/zendel/config.json"), "{}");
  EXPECT_EQ(Notice(), "");
  EXPECT_EQ(testutil::ReadFile(home_.Join("plugins/zendel/config.json")), "{}");
}

TEST_F(UpdateCheckTest, StagingUsesItsOwnKeys) {
  testutil::WriteFile(
      home_.Join("config.json"),
      R"({"SDKVersion":"0.3.0","APIEndpoint":"https://api.test.cloud.orvane.example"})");
  // The endpoint in the configuration selects staging, which changes both the suggested command
  // and the key under which the version is stored.
  EXPECT_NE(Notice().find("skyctl plugin update kintra -r stage"), std::string::npos);
  EXPECT_NE(
      testutil::ReadFile(home_.Join("plugins/zendel/config.json")).find("latest-stage-version"),
      std::string::npos);
}

TEST(UpdateCheckDownTest, RepositoryThatNeverAnswersCostsAtMostItsLimit) {
  testutil::TempDir home;
  // The connection is held for 10 seconds, well over the 4.5 allowed below, so the test passes
  // when the check gives up by itself and not when the server lets go.
  testutil::ScriptedServer silent(
      [](testutil::ScriptedConnection& c) { c.Hold(std::chrono::seconds(10)); });
  base::MapEnvironment env(
      {{"SKYCTL_CONFIG_HOME", home.path().string()}, {"ZENDEL_PLUGIN_REPOSITORY", silent.url()}});
  std::istringstream in;
  std::ostringstream out, err;
  sdk::terminal::terminalUI ui(in, out, err);
  auto context = sdk::plugin::InitPluginContext("zendel", env);
  auto start = std::chrono::steady_clock::now();
  CheckPluginVersion(*context, ui, env, base::Clock::System());
  auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_LT(elapsed, std::chrono::milliseconds(4500));
  // Giving up is silent: neither a notice nor an error reaches the user.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(err.str(), "");
}

}  // namespace
}  // namespace plugin
