/*
 * Checks how a group with a list subcommand gains a plural command that stands for it, placed
 * ahead of the group in the result. At level 0.1 the list subcommand is hidden, at 0.4 the plural.
 * Those tests fix the plugin level at 0.1 and let a scoped beta level decide.
 */
#include "plugin/commands/cliutils/pluralize.h"

#include <gtest/gtest.h>

#include "plugin/commands/behavior/behavior.h"
#include "support/command_harness.h"

namespace plugin::commands::cliutils {
namespace {

cli::Command Group() {
  cli::Command list;
  list.name = "list";
  // Names the command in its older form, so that a test can see it rewritten to the plural.
  list.usage = "see offering-list";
  cli::Command get;
  get.name = "get";
  cli::Command group;
  group.name = "offering";
  // The order matters to the tests: subcommands[0] is get and subcommands[1] is list.
  group.subcommands = {get, list};
  return group;
}

TEST(PluralizeTest, PluralShownAndListHiddenBelowBehaviour04) {
  behavior::SetPluginBehavior(behavior::kBehavior01);
  testutil::ScopedBetaBehavior beta(behavior::kBehavior01);
  auto out = PluralizeCommands(Group());
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].name, "offerings");
  EXPECT_FALSE(out[0].hidden);
  EXPECT_EQ(out[0].usage, "see offerings");
  EXPECT_EQ(out[1].name, "offering");
  ASSERT_EQ(out[1].subcommands.size(), 2u);
  EXPECT_EQ(out[1].subcommands[1].name, "list");
  EXPECT_TRUE(out[1].subcommands[1].hidden);
  EXPECT_FALSE(out[1].subcommands[0].hidden);
}

TEST(PluralizeTest, Behaviour04HidesThePluralAndShowsList) {
  behavior::SetPluginBehavior(behavior::kBehavior01);
  testutil::ScopedBetaBehavior beta(behavior::kBehavior04);
  auto out = PluralizeCommands(Group());
  EXPECT_TRUE(out[0].hidden);
  EXPECT_FALSE(out[1].subcommands[1].hidden);
}

TEST(PluralizeTest, HiddenGroupHidesBoth) {
  behavior::SetPluginBehavior(behavior::kBehavior01);
  testutil::ScopedBetaBehavior beta(behavior::kBehavior04);
  cli::Command group = Group();
  group.hidden = true;
  auto out = PluralizeCommands(group);
  EXPECT_TRUE(out[0].hidden);
  // Level 0.4 alone would show list; the group's own hidden flag wins over the level.
  EXPECT_TRUE(out[1].subcommands[1].hidden);
}

TEST(PluralizeTest, GroupWithoutListIsReturnedAlone) {
  cli::Command group;
  group.name = "filter";
  group.subcommands.resize(1);
  group.subcommands[0].name = "get";
  auto out = PluralizeCommands(group);
  ASSERT_EQ(out.size(), 1u);
  EXPECT_EQ(out[0].name, "filter");
}

}  // namespace
}  // namespace plugin::commands::cliutils
