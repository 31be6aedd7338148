// The executable under hostile environments: odd variable values, unreadable or misplaced
// configuration, closed standard streams. Every run ends with one of the plug-in's statuses and
// a message where one is due, never by a signal, and leaves the host configuration intact.

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>

#include "e2e/e2e_util.h"

namespace e2e {
namespace {

namespace fs = std::filesystem;

// Starts the executable with part of its surroundings broken and accepts any answer as long as the
// process ends in an orderly way. The tests differ in what they break: environment variables,
// files under the home directory or standard descriptors. All of them hand over to
// ExpectDefinedEndings, which runs two requests per case and inspects signal, status and error
// text. SetUp writes this small host configuration before each test, and the files test also
// restores it before each case.
constexpr char kHostConfig[] =
    R"({"SDKVersion":"0.3.0","IAMToken":"Bearer x","Account":{"GUID":"a"}})";

class HostileEnvironmentTest : public E2ETest {
 protected:
  void SetUp() override { testutil::WriteFile(ConfigPath(), kHostConfig); }

  // Runs the plug-in's usual requests and checks that each ends with a defined status.
  void ExpectDefinedEndings(const std::string& label,
                            std::map<std::string, std::optional<std::string>> env,
                            std::vector<int> closed_fds = {}) {
    // The metadata answer and a command run between them pass every step of the start-up.
    const std::vector<std::vector<std::string>> requests = {{"SendMetadata"}, {"list"}};
    for (const auto& args : requests) {
      env.try_emplace("KINTRA_ENDPOINT", "http://127.0.0.1:1");
      testutil::ProcessOptions options;
      options.closed_fds = closed_fds;
      auto r = RunWith(args, env, options);
      SCOPED_TRACE(label + " / " + args[0]);
      EXPECT_EQ(r.signal, 0) << r.err;
      EXPECT_TRUE(r.status >= 0 && r.status <= 3) << r.status << "\n" << r.err;
      // The status alone would miss these: AddressSanitizer exits with 1 by default, inside the
      // accepted range, and UndefinedBehaviorSanitizer by default prints "runtime error" and
      // carries on.
      EXPECT_EQ(r.err.find("AddressSanitizer"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("runtime error"), std::string::npos) << r.err;
      EXPECT_EQ(r.err.find("terminate called"), std::string::npos) << r.err;
    }
  }

  testutil::ProcessResult RunWith(const std::vector<std::string>& args,
                                  const std::map<std::string, std::optional<std::string>>& env,
                                  testutil::ProcessOptions options) {
    // ZendelWith applies env after its own defaults, so a case can replace even the namespace
    // passed here.
    return ZendelWith(args, "catalog", env, std::move(options));
  }
};

TEST_F(HostileEnvironmentTest, OddVariableValues) {
  // With its name, this stays below Linux's limit of 131072 bytes for one environment string, so
  // the program can still be started.
  const std::string huge(100000, 'x');
  struct Case {
    const char* label;
    std::map<std::string, std::optional<std::string>> env;
  } cases[] = {
      {"namespace not UTF-8", {{"SKYCTL_PLUGIN_NAMESPACE", "\xff\xfe catalog"}}},
      {"namespace of blanks", {{"SKYCTL_PLUGIN_NAMESPACE", "   "}}},
      {"huge namespace", {{"SKYCTL_PLUGIN_NAMESPACE", huge}}},
      {"trace into a missing directory", {{"SKYCTL_TRACE", home_.Join("no/such/dir/trace.log")}}},
      {"trace into a directory", {{"SKYCTL_TRACE", home_.path().string()}}},
      {"colour escape", {{"SKYCTL_COLOR", "\x1b[31m"}}},
      {"time-out beyond 64 bits", {{"NIMBRA_KT_TIMEOUT", "99999999999999999999999"}}},
      {"negative time-out", {{"NIMBRA_KT_TIMEOUT", "-9223372036854775808"}}},
      {"beta version garbage", {{"KT_BETA_VERSION", "\xff.1.\x01"}}},
      {"locale garbage", {{"LANG", "\xff\xfe_@.!"}, {"LC_ALL", "zz_ZZ.UTF-8@x"}}},
      // Without HOME the configuration lies under SKYCTL_HOME, never in the real home.
      {"home unset",
       {{"HOME", std::nullopt},
        {"SKYCTL_CONFIG_HOME", std::nullopt},
        {"SKYCTL_HOME", home_.Join("sky-home")}}},
      {"configuration home missing", {{"SKYCTL_CONFIG_HOME", home_.Join("no/such/home")}}},
      {"configuration home a file", {{"SKYCTL_CONFIG_HOME", ConfigPath()}}},
      {"configuration home /dev/null", {{"SKYCTL_CONFIG_HOME", "/dev/null"}}},
      {"service address broken", {{"KINTRA_ENDPOINT", "http://[::1"}}},
      {"service address not http", {{"KINTRA_ENDPOINT", "file:///etc/passwd"}}},
      {"repository address broken", {{"ZENDEL_PLUGIN_REPOSITORY", "::::"}}},
      {"proxy broken", {{"http_proxy", "http://[::1"}, {"HTTPS_PROXY", "\xff"}}},
  };
  for (const auto& c : cases) ExpectDefinedEndings(c.label, c.env);
}

TEST_F(HostileEnvironmentTest, MisplacedOrUnreadableConfiguration) {
  struct Case {
    const char* label;
    std::function<void()> arrange;
  } cases[] = {
      {"host file is a directory",
       [&] {
         fs::remove(ConfigPath());
         fs::create_directories(ConfigPath());
       }},
      {"host file is a dangling link",
       [&] {
         fs::remove_all(ConfigPath());
         fs::create_symlink(home_.Join("nowhere.json"), ConfigPath());
       }},
      {"host file is empty", [&] { testutil::WriteFile(ConfigPath(), ""); }},
      {"host file is not JSON",
       [&] { testutil::WriteFile(ConfigPath(), std::string("\x00\xff{", 3)); }},
      {"Cloud Foundry file is a directory",
       [&] {
         testutil::WriteFile(ConfigPath(), kHostConfig);
         fs::create_directories(home_.Join(".cf/config.json"));
       }},
      {"plug-in directory is a file",
       [&] { testutil::WriteFile(home_.Join("plugins/zendel"), "not a directory"); }},
      {"plug-in file is a directory",
       [&] {
         // The case before left plugins/zendel as a plain file, and no directory can be made
         // beneath a file.
         fs::remove_all(home_.Join("plugins"));
         fs::create_directories(home_.Join("plugins/zendel/config.json"));
       }},
      {"plug-in file is not JSON",
       [&] {
         // Here config.json is still a directory from the case before. The text written next
         // breaks off inside a key.
         fs::remove_all(home_.Join("plugins"));
         testutil::WriteFile(home_.Join("plugins/zendel/config.json"), "{\"latest");
       }},
  };
  for (const auto& c : cases) {
    // remove_all copes with a file, a directory or nothing, and removes a link rather than its
    // target. Writing through the dangling link would create nowhere.json instead of restoring the
    // file.
    fs::remove_all(ConfigPath());
    fs::remove_all(home_.Join(".cf"));
    testutil::WriteFile(ConfigPath(), kHostConfig);
    c.arrange();
    ExpectDefinedEndings(c.label, {});
  }
}

TEST_F(HostileEnvironmentTest, ClosedStandardStreamsNeverLandInAFile) {
  // POSIX gives a newly opened file the lowest free descriptor. With only 1 closed, the first file
  // opened becomes descriptor 1, and text meant for standard output would land in it.
  const std::vector<std::vector<int>> closed = {{0}, {1}, {2}, {1, 2}, {0, 1, 2}};
  for (const auto& fds : closed) {
    ExpectDefinedEndings(
        "closed " + std::to_string(fds.size()) + " from " + std::to_string(fds.front()), {}, fds);
    // What the plug-in prints must not end up in a configuration file it opened.
    std::string config = testutil::ReadFile(ConfigPath());
    EXPECT_EQ(config.find("NAME:"), std::string::npos) << config;
    EXPECT_EQ(config.find("FAILED"), std::string::npos) << config;
  }
}

}  // namespace
}  // namespace e2e
