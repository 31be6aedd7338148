/*
 * Checks the usage lines that decoration generates for commands. The first test decorates the
 * whole command tree and compares the lines of chosen commands, looked up with Find. The others go
 * down to the parts: formatFlag for the text of one option, and usageDecorator for the order, the
 * brackets and the exclusive groups of a complete line. A command that already has a usage text
 * keeps it, which is how search comes by its hand-written line.
 */
#include "plugin/commands/prep/usage.h"

#include <gtest/gtest.h>

#include "base/error.h"
#include "plugin/commands/flag/flag.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/registration/registration.h"
#include "support/command_harness.h"

namespace plugin::commands::prep {
namespace {

// Builds the command tree over a factory whose actions are never run.
class UsageTest : public testutil::CommandTest {};

// Goes down one level of subcommands per word and gives null when a word is not found or the path
// is empty. The result points into the caller's vector, so that vector must outlive it.
const cli::Command* Find(const std::vector<cli::Command>& commands,
                         std::initializer_list<std::string> path) {
  const std::vector<cli::Command>* level = &commands;
  const cli::Command* found = nullptr;
  for (const auto& word : path) {
    found = cli::FindCommand(*level, word);
    if (found == nullptr) return nullptr;
    level = &found->subcommands;
  }
  return found;
}

TEST_F(UsageTest, GeneratedLinesOfTheCommandTree) {
  auto tree = CLICommands(false, registration::CLICommands(Factory()));
  struct Case {
    std::initializer_list<std::string> path;
    const char* usage;
  } cases[] = {
      {{"create"}, "skyctl catalog create --name NAME [--description DESCRIPTION]"},
      {{"get"}, "skyctl catalog get [--catalog CATALOG] [--output OUTPUT] [--public]"},
      {{"offering", "validate"},
       "skyctl catalog offering validate [--cluster CLUSTER] [--namespace NAMESPACE] "
       "[--override-values VALUES] [--timeout TIMEOUT] [--version-locator LOCATOR] [--wait] "
       "[--workspace-name NAME] [--workspace-tags TAGS]"},
      {{"offering", "preinstall-status"},
       "skyctl catalog offering preinstall-status [--cluster CLUSTER] [--namespace NAMESPACE] "
       "[--output OUTPUT] [--timeout TIMEOUT] [--version-locator LOCATOR] [--wait]"},
      {{"offering", "add-category"},
       "skyctl catalog offering add-category --catalog CATALOG --category CATEGORY --offering "
       "OFFERING"},
      {{"offerings"}, "skyctl catalog offerings --catalog CATALOG [--output OUTPUT]"},
      {{"filter", "hide-orvane-public-catalog"},
       "skyctl catalog filter hide-orvane-public-catalog"},
      {{"filter", "create"},
       "skyctl catalog filter create [--account-group GROUP] [--catalog CATALOG] "
       "[--category CATEGORY] [--compliance COMPLIANCE] [--deployment-target TARGET] "
       "[--exclude-list LIST] [--include-all ALL] [--include-list LIST] "
       "[--offering-format FORMAT] [--pricing-plan PLAN] [--provider PROVIDER] "
       "[--release RELEASE] [--type TYPE]"},
  };
  // In each line the required options come first, then the optional ones in brackets, both sorted
  // by name: add-category has three required, offerings has --catalog before [--output OUTPUT].
  for (const auto& c : cases) {
    const cli::Command* command = Find(tree, c.path);
    // The next line dereferences the pointer, so a missing command has to end the test here.
    ASSERT_NE(command, nullptr) << *c.path.begin();
    EXPECT_EQ(command->usage, c.usage);
  }
  // The search command keeps its fixed line.
  EXPECT_EQ(Find(tree, {"search"})->usage,
            "skyctl catalog search <QUERY> [--catalog CATALOG] [--type TYPE] [-r, --region REGION] "
            "[-k, --kind KIND] [--fields FIELDS] [-p, --price PRICE] [-t, --tag TAG] [--sort-by "
            "PROPERTY] [--col COLUMNS] [--reverse] [--output TYPE] [--global]");
}

// The first name in the list is the one shown, with one dash for a single letter and two
// otherwise. The placeholder is the part after its last dash in capitals, so "a-b-c, x" gives
// "--a-b-c C". A switch has no placeholder.
TEST_F(UsageTest, FormatFlagPlaceholders) {
  auto text = [](std::string names) { return cli::StringFlag(std::move(names), ""); };
  EXPECT_EQ(formatFlag(text("r, region")), "-r R");
  EXPECT_EQ(formatFlag(text("sort-by")), "--sort-by BY");
  EXPECT_EQ(formatFlag(text("a-b-c, x")), "--a-b-c C");
  EXPECT_EQ(formatFlag(cli::BoolFlag("public", "")), "--public");
  flag::StringFlag targeted(text("catalog"));
  // A target name set on the flag takes the place of the derived CATALOG.
  targeted.TargetName = "NAME_OR_ID";
  EXPECT_EQ(formatFlag(targeted), "--catalog NAME_OR_ID");
}

// Builds a text option with its usage settings. They are set before the return, as the caller gets
// a pointer to const. In the group text the first word names the exclusive set and the second the
// alternative within it; an empty text means the option stands alone.
std::shared_ptr<const cli::Flag> Grouped(std::string names, std::string group,
                                         bool required = false, bool repeat = false) {
  auto f = std::make_shared<flag::StringFlag>(cli::StringFlag(std::move(names), ""));
  f->GroupID = std::move(group);
  f->Require = required;
  f->Repeat = repeat;
  return f;
}

TEST_F(UsageTest, AlternativeGroupsAndRepeatableOptions) {
  cli::Command c;
  c.name = "cmd";
  c.flags = {Grouped("zeta", ""),
             Grouped("id", "target byid", true),
             Grouped("name", "target byname"),
             Grouped("label", "target byname"),
             Grouped("tag", "", true, true),
             Grouped("extra", "", false, true)};
  // A required repeatable option is shown once plainly and once more in brackets with dots, an
  // optional one only in brackets. Sets come last: "target" has the alternatives byid and byname,
  // split by a bar, and label moves ahead of name by sorting. The "grp" passed in goes between
  // "catalog" and the command name.
  usageDecorator(c, {"grp"});
  EXPECT_EQ(c.usage,
            "skyctl catalog grp cmd --tag TAG [--tag TAG ...] [--extra EXTRA ...] [--zeta ZETA] "
            "(--id ID | --label LABEL --name NAME)");
}

TEST_F(UsageTest, SingleAlternativeIsFatalAndExistingUsageStays) {
  cli::Command c;
  c.name = "cmd";
  // Both options share one alternative, so there is nothing to choose between, and the decorator
  // throws instead of writing a line.
  c.flags = {Grouped("a", "only"), Grouped("b", "only")};
  try {
    usageDecorator(c, {});
    FAIL() << "expected a fatal stop";
  } catch (const base::FatalError& e) {
    EXPECT_STREQ(e.what(),
                 "Exclusive flag group must have at least two distinct groups:  (-a A -b B)");
  }
  // The flags are still the ones that threw above. With a usage text present the decorator leaves
  // without looking at them.
  c.usage = "fixed";
  usageDecorator(c, {});
  EXPECT_EQ(c.usage, "fixed");
}

}  // namespace
}  // namespace plugin::commands::prep
