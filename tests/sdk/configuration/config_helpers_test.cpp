/*
 * Checks how environment variables and existing directories decide where the configuration, the CF
 * file and the plug-ins live. The fixture points HOME at a temporary directory and resolves paths
 * from an in-memory environment, so neither the user's own files nor the process environment
 * affect the fixture's results.
 */
#include "sdk/configuration/config_helpers.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "support/test_util.h"

namespace sdk::configuration {
namespace {

// Every variable that decides where the configuration lives, set for one case.
struct Vars {
  // An absent value leaves the variable out of the environment, while "" sets it to empty; the
  // cases need both.
  std::optional<std::string> config_home, skyctl_home, nimbra_home;
};

class ConfigDirTest : public ::testing::Test {
 protected:
  std::string Resolve(const Vars& v) {
    base::MapEnvironment env({{"HOME", dir_.path().string()}});
    if (v.config_home) env.Set("SKYCTL_CONFIG_HOME", *v.config_home);
    if (v.skyctl_home) env.Set("SKYCTL_HOME", *v.skyctl_home);
    if (v.nimbra_home) env.Set("NIMBRA_HOME", *v.nimbra_home);
    return ConfigFilePath(env);
  }
  std::string At(const std::string& relative) { return dir_.Join(relative); }
  void MakeDir(const std::string& relative) { std::filesystem::create_directories(At(relative)); }

  testutil::TempDir dir_;
};

TEST_F(ConfigDirTest, ConfigurationDirectoryResolution) {
  // The order matters from here on: each step adds a directory that changes what the same call
  // returns.
  EXPECT_EQ(Resolve({}), At(".nimbra/config.json")) << "neither directory exists";
  MakeDir(".nimbra");
  EXPECT_EQ(Resolve({}), At(".nimbra/config.json"));
  MakeDir(".skyctl");
  EXPECT_EQ(Resolve({}), At(".skyctl/config.json")) << ".skyctl wins once it exists, even empty";

  MakeDir("a/.skyctl");
  MakeDir("b/.skyctl");
  EXPECT_EQ(Resolve({.nimbra_home = At("b")}), At("b/.skyctl/config.json"));
  // Both directories exist, so only the precedence of SKYCTL_HOME over NIMBRA_HOME can decide this
  // case.
  EXPECT_EQ(Resolve({.skyctl_home = At("a"), .nimbra_home = At("b")}), At("a/.skyctl/config.json"));
  EXPECT_EQ(Resolve({.skyctl_home = "", .nimbra_home = At("b")}), At("b/.skyctl/config.json"))
      << "an empty value counts as unset";
  // SKYCTL_CONFIG_HOME is taken as the directory itself, with no .skyctl appended, and it need not
  // exist: "c" is never created.
  EXPECT_EQ(Resolve({.config_home = At("c"), .skyctl_home = At("a")}), At("c/config.json"));
  EXPECT_EQ(Resolve({.config_home = "", .skyctl_home = At("a")}), At("a/.skyctl/config.json"));
}

TEST_F(ConfigDirTest, FilesAndPluginDirectoriesLieInTheConfigurationDirectory) {
  base::MapEnvironment env({{"SKYCTL_CONFIG_HOME", At("cfg")}});
  EXPECT_EQ(ConfigDir(env), At("cfg"));
  EXPECT_EQ(CFConfigFilePath(env), At("cfg/.cf/config.json"));
  EXPECT_EQ(PluginRepoDir(env), At("cfg/plugins"));
  EXPECT_EQ(PluginDir(env, "zendel"), At("cfg/plugins/zendel"));
}

TEST(UserHomeDirTest, FallsBackToThePasswdEntry) {
  // The entry differs between machines, so the test can only ask for a non-empty answer.
  EXPECT_FALSE(UserHomeDir(base::MapEnvironment()).empty());
  EXPECT_FALSE(UserHomeDir(base::MapEnvironment({{"HOME", ""}})).empty());
  EXPECT_EQ(UserHomeDir(base::MapEnvironment({{"HOME", "/some/home"}})), "/some/home");
}

}  // namespace
}  // namespace sdk::configuration
