/*
 * Checks how a Context answers for option values, full names and help. Contexts are built by hand
 * as a chain of app, group and leaf, with the parsed values passed in, so no command line is
 * parsed here. Lookups begin at the leaf and go on to the parent levels.
 */
#include "cli/context.h"

#include <gtest/gtest.h>

#include "cli/test_tree.h"

namespace cli {
namespace {

using testing::Switch;
using testing::Text;

class ContextTest : public ::testing::Test {
 protected:
  ContextTest() {
    app_.name = "skyctl catalog";
    group_.name = "offering";
    group_.flags = {Text("account, a", "")};
    leaf_.name = "get";
    auto with_default = std::make_shared<StringFlag>("output", "", "table");
    leaf_.flags = {Text("catalog, c", ""), with_default, Switch("public", ""),
                   Text("region,r", "")};
  }

  App app_;
  Command group_;
  Command leaf_;
};

TEST_F(ContextTest, ReadsValuesByAnyNameWithDefaultsAndParentLevels) {
  Context top(app_, nullptr, nullptr);
  Context group(app_, &group_, &top, {}, {{"account", "acc"}});
  // Values are keyed by an option's first name, yet can be read by any of its names: "c" finds the
  // value stored under "catalog".
  Context leaf(app_, &leaf_, &group, {"pos"},
               {{"catalog", " cat "}, {"public", "true"}, {"region", ""}});

  EXPECT_EQ(leaf.String("catalog"), " cat ");
  EXPECT_EQ(leaf.String("c"), " cat ");
  EXPECT_EQ(leaf.String("output"), "table");  // default when not given
  EXPECT_FALSE(leaf.IsSet("output"));
  EXPECT_TRUE(leaf.IsSet("r"));  // given, though empty
  EXPECT_EQ(leaf.String("r"), "");
  EXPECT_TRUE(leaf.Bool("public"));
  // Reading a text that is no boolean, here " cat ", gives false.
  EXPECT_FALSE(leaf.Bool("catalog"));
  EXPECT_EQ(leaf.String("a"), "acc");  // declared by the group
  EXPECT_EQ(leaf.String("unknown"), "");
  EXPECT_FALSE(leaf.IsSet("unknown"));
  EXPECT_EQ(leaf.FlagNames(), (std::vector<std::string>{"catalog", "output", "public", "region"}));
  EXPECT_EQ(leaf.Args(), std::vector<std::string>{"pos"});
}

TEST_F(ContextTest, FullNameJoinsTheAppNameAndTheCommandWords) {
  Context top(app_, nullptr, nullptr);
  Context group(app_, &group_, &top);
  Context leaf(app_, &leaf_, &group);
  EXPECT_EQ(top.FullName(), "skyctl catalog");
  EXPECT_EQ(leaf.FullName(), "skyctl catalog offering get");

  // The name is read when FullName is called, so this change shows in a context built earlier. An
  // empty name leaves no leading space.
  app_.name = "";
  EXPECT_EQ(leaf.FullName(), "offering get");
}

TEST_F(ContextTest, ShowHelpFailsWithoutAnOutputStream) {
  app_.out = nullptr;
  Context leaf(app_, &leaf_, nullptr);
  EXPECT_FALSE(leaf.ShowHelp().ok());
}

}  // namespace
}  // namespace cli
