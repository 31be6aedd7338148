#include "sdk/plugin/protocol.h"

#include <gtest/gtest.h>

#include <sstream>

#include "support/test_util.h"

namespace sdk::plugin {
namespace {

// Counts what the protocol asks of it.
class CountingPlugin : public Plugin {
 public:
  std::string Name() override { return "counting"; }
  PluginMetadata GetMetadata() override {
    ++metadata_calls;
    PluginMetadata m;
    m.Name = Name();
    m.SDKVersion = {9, 9, 9};
    return m;
  }
  int Run(std::shared_ptr<PluginContext> context, const std::vector<std::string>& args) override {
    ++runs;
    locale = context->Locale();
    run_args = args;
    return 7;
  }

  int metadata_calls = 0;
  int runs = 0;
  std::string locale;
  std::vector<std::string> run_args;
};

class ProtocolTest : public ::testing::Test {
 protected:
  testutil::TempDir home_;
  base::MapEnvironment env_{{"SKYCTL_CONFIG_HOME", home_.path().string()}};
  CountingPlugin plugin_;
  std::ostringstream out_;
};

TEST_F(ProtocolTest, MetadataRequestWritesTheRecordWithTheKitVersion) {
  EXPECT_EQ(StartWithArgs(plugin_, {"SendMetadata"}, out_, env_), 0);
  EXPECT_EQ(plugin_.metadata_calls, 1);
  EXPECT_EQ(plugin_.runs, 0);
  EXPECT_NE(out_.str().find(R"("SDKVersion":{"Major":0,"Minor":3,"Build":0})"), std::string::npos)
      << out_.str();
}

TEST_F(ProtocolTest, ACommandRunBuildsOneContextAndNoMetadata) {
  testutil::WriteFile(home_.Join("config.json"), R"({"Locale":"fr_FR"})");
  EXPECT_EQ(StartWithArgs(plugin_, {"SendMetadata", "extra"}, out_, env_), 7);
  EXPECT_EQ(plugin_.metadata_calls, 0);
  EXPECT_EQ(plugin_.runs, 1);
  EXPECT_EQ(plugin_.locale, "fr_FR");
  EXPECT_EQ(plugin_.run_args, (std::vector<std::string>{"SendMetadata", "extra"}));
  EXPECT_EQ(out_.str(), "");
}

}  // namespace
}  // namespace sdk::plugin
