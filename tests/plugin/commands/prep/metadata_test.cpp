/*
 * Checks the description of the plug-in that its host reads: the namespaces, the commands and
 * their flags, written as JSON. GetPluginCommandDefinition flattens the command tree into two
 * lists, and the tests pin their order because they address the entries by index. A stage such as
 * beta travels as a marker at the front of a command's category. removeStagePrefix cuts it off,
 * after which it becomes either a field of the record or a label in the description.
 */
#include "plugin/commands/prep/metadata.h"

#include <gtest/gtest.h>

#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/registration/registration.h"
#include "sdk/terminal/color.h"
#include "support/command_harness.h"

namespace plugin::commands::prep {
namespace {

// Builds the command tree over a factory whose actions are never run.
class MetadataTest : public testutil::CommandTest {};

TEST_F(MetadataTest, DefinitionListsNamespacesAndCommandsInTreeOrder) {
  Definition d = GetPluginCommandDefinition(registration::CLICommands(Factory()));
  std::vector<std::string> namespaces;
  for (const auto& n : d.namespaces) namespaces.push_back(n.Name);
  // A nested namespace comes before the one that holds it, so "catalog" is last.
  EXPECT_EQ(namespaces,
            (std::vector<std::string>{"catalog filter", "catalog offering", "catalog"}));
  EXPECT_EQ(d.namespaces[0].Description, "View and Modify account and catalog filters.");
  EXPECT_EQ(d.namespaces[1].Description, "View and Modify offering.");

  std::vector<std::string> names;
  for (const auto& c : d.commands) names.push_back(c.Namespace + ":" + c.Name);
  // Stops the test before the fixed indexes below could run past the end.
  ASSERT_EQ(names.size(), 35u);
  EXPECT_EQ(names[0], "catalog:create");
  EXPECT_EQ(names[1], "catalog:delete");
  // The commands of a group stand where the group sits in the tree: those of filter come between
  // catalog:delete and catalog:get.
  EXPECT_EQ(names[2], "catalog filter:get");
  EXPECT_EQ(names[8], "catalog filter:show-orvane-public-catalog");
  EXPECT_EQ(names[9], "catalog:get");
  EXPECT_EQ(names[10], "catalog:list");
  EXPECT_EQ(names[11], "catalog offering:create");
  EXPECT_EQ(names[24], "catalog offering:list");
  EXPECT_EQ(names[32], "catalog offering:category-options");
  EXPECT_EQ(names[33], "catalog:offerings");
  EXPECT_EQ(names[34], "catalog:search");
}

TEST_F(MetadataTest, CommandRecordAsTheHostReadsIt) {
  Definition d = GetPluginCommandDefinition(registration::CLICommands(Factory()));
  // The flag name keeps its full "name, n" form, and the usage line is filled in along with the
  // record.
  EXPECT_EQ(
      json::Marshal(d.commands[0]),
      R"({"Namespace":"catalog","Name":"create","Alias":"","Aliases":null,)"
      R"("Description":"Create a new catalog. It will use the currently targeted group.",)"
      R"("Usage":"skyctl catalog create --name NAME [--description DESCRIPTION]","Flags":[)"
      R"({"Name":"name, n","Description":"Set the name of the catalog that will be created.","HasValue":true,"Hidden":false},)"
      R"({"Name":"description","Description":"Optional: provide a short description. Provide it in quotes.","HasValue":true,"Hidden":false}],)"
      R"("Hidden":false,"Stage":""})");
  // A command without options still lists its flags as an empty list; a switch has no value.
  EXPECT_EQ(json::Marshal(d.commands[7].Flags), "[]");
  // Index 9 is catalog:get, as in the tree order pinned above.
  EXPECT_FALSE(d.commands[9].Flags[2].HasValue);  // get --public
}

// A marker counts only at the very start, as "::", a name, "::". An empty name, a single closing
// colon, a non-ASCII letter or a leading blank leaves the category untouched and the stage empty.
TEST_F(MetadataTest, StageMarkers) {
  struct Case {
    const char* category;
    const char* stage;
    const char* left;
  } cases[] = {
      {"::beta::Offering Management Commands", "beta", "Offering Management Commands"},
      {"::ga_2::X", "ga_2", "X"},
      {"::::X", "", "::::X"},
      {"Plain", "", "Plain"},
      {"::beta:X", "", "::beta:X"},
      {"::b\xc3\xa9ta::X", "", "::b\xc3\xa9ta::X"},
      {" ::beta::X", "", " ::beta::X"},
      {"::beta::", "beta", ""},
  };
  for (const auto& c : cases) {
    cli::Command cmd;
    cmd.category = c.category;
    // The call changes the command it is given, so the category is compared only afterwards.
    EXPECT_EQ(removeStagePrefix(cmd), c.stage) << c.category;
    EXPECT_EQ(cmd.category, c.left);
  }
}

TEST_F(MetadataTest, AnnotationLabelsOnlyWhenDecoratingForARun) {
  // The label is compared as plain text, without colour codes.
  sdk::terminal::SetColorsEnabled(false);
  cli::Command beta;
  beta.name = "x";
  beta.description = "Does x.";
  beta.category = "::beta::Offering Management Commands";
  // The braces copy beta, so it still carries its marker for the definition built below.
  auto decorated = CLICommands(true, {beta});
  EXPECT_EQ(decorated[0].description, "[Beta] Does x.");
  EXPECT_EQ(decorated[0].category, "Offering Management Commands");

  // Here the stage goes into its own field and the description stays free of the label.
  Definition d = GetPluginCommandDefinition({beta});
  EXPECT_EQ(d.commands[0].Description, "Does x.");
  EXPECT_EQ(d.commands[0].Stage, "beta");
}

}  // namespace
}  // namespace plugin::commands::prep
