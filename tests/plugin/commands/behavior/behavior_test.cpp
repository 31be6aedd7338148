/*
 * Checks how a version text becomes a behavior level, and how the plugin's own level and a beta
 * level combine into the higher of the two. Both settings are process-wide and outlast a test, so
 * a test that reads the result has to set both first.
 */
#include "plugin/commands/behavior/behavior.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "support/test_util.h"

namespace plugin::commands::behavior {
namespace {

TEST(BehaviorTest, NewReadsTheVersionText) {
  struct Case {
    const char* version;
    const char* level;
  } cases[] = {
      {"", "0.1"},     {"0.7.3", "0.1"}, {"0.2", "0.2"},   {"0.2.1", "0.2"}, {"0.3.9", "0.2"},
      {"0.30", "0.1"}, {"0.4", "0.4"},   {"0.4.0", "0.4"}, {"1", "1.0"},     {"1.5", "1.0"},
      {"10.1", "0.1"}, {"2", "2.0"},     {"2.0.0", "2.0"}, {"3.0", "0.1"},   {"1.", "1.0"},
  };
  // The number after the dot is read whole: 0.3.9 gives 0.2, but 0.30 is no known version and
  // falls back to 0.1.
  for (const auto& c : cases) EXPECT_EQ(New(c.version).String(), c.level) << c.version;
}

TEST(BehaviorTest, BetaVersionRaisesButNeverLowersThePluginLevel) {
  SetPluginBehavior(kBehavior04);
  SetBetaBehavior(New("1.0"));
  EXPECT_EQ(PluginCommandBehavior(), kBehavior10);
  SetBetaBehavior(New("0.2"));
  EXPECT_EQ(PluginCommandBehavior(), kBehavior04);
  SetPluginBehavior(kBehavior01);
  SetBetaBehavior(New(""));
  EXPECT_EQ(PluginCommandBehavior(), kBehavior01);
}

TEST(BehaviorTest, TextOfAnUnknownLevelIsFatal) {
  EXPECT_THROW(CommandBehavior{5}.String(), base::FatalError);
  EXPECT_THROW(CommandBehavior{-1}.String(), base::FatalError);
}

}  // namespace
}  // namespace plugin::commands::behavior
