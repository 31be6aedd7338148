/*
 * Compares complete help texts, down to spacing and blank lines, for the app, a group and a single
 * command of the shared test tree. Each test sends words through App::Run and reads back what
 * reached one string stream, so routing, choice of sections and column alignment are checked
 * together. A name, category or description changed in the tree must be changed in the expected
 * texts too.
 */
#include "cli/help.h"

#include <gtest/gtest.h>

#include "cli/test_tree.h"

namespace cli {
namespace {

class HelpTest : public ::testing::Test {
 protected:
  std::string Help(std::vector<std::string> words) {
    words.insert(words.begin(), "prog");
    // Empties the stream, so a second call in the same test returns its own output alone.
    out_.str("");
    base::Error error = app_.Run(words);
    EXPECT_TRUE(error.ok()) << error.message();
    return out_.str();
  }

  // Must stay above app_, as must call_: members are built in declaration order, and app_'s
  // initialiser hands out pointers to both.
  std::ostringstream out_;
  testing::Call call_;
  App app_ = testing::MakeApp(out_, &call_);
};

// Uncategorised commands come first, then the categories alphabetically rather than in the order
// MakeApp adds them. Each block is aligned by itself: "help, h" is 7 wide, so texts in the first
// block start 9 columns in.
TEST_F(HelpTest, AppHelpListsVisibleCommandsByCategoryWithHelpLast) {
  EXPECT_EQ(Help({}),
            "NAME:\n"
            "   skyctl catalog - Manage Orvane Cloud Catalogs.\n"
            "\n"
            "USAGE:\n"
            "   skyctl catalog command [command options] [arguments...]\n"
            "\n"
            "COMMANDS:\n"
            "   search   skyctl catalog search <QUERY>\n"
            "   help, h  Shows a list of commands or help for one command\n"
            "\n"
            "   Information Category:\n"
            "     offerings  skyctl catalog offerings --catalog CATALOG\n"
            "\n"
            "   Offering Management Commands:\n"
            "     offering, o  View and Modify offering.\n"
            "\n"
            "   Zendel Commands:\n"
            "     create  skyctl catalog create --name NAME\n"
            "     get     skyctl catalog get [--catalog CATALOG]\n");
}

// With usage set, the description moves from NAME to a section of its own. Without commands the
// COMMANDS section goes, help entry included.
TEST_F(HelpTest, AppHelpPrefersUsageAndAddsADifferentDescription) {
  app_.usage = "Catalog commands";
  app_.commands.clear();
  EXPECT_EQ(Help({}),
            "NAME:\n"
            "   skyctl catalog - Catalog commands\n"
            "\n"
            "USAGE:\n"
            "   skyctl catalog command [command options] [arguments...]\n"
            "\n"
            "DESCRIPTION:\n"
            "   Manage Orvane Cloud Catalogs.\n");
}

TEST_F(HelpTest, GroupHelpListsItsSubcommands) {
  const std::string want =
      "NAME:\n"
      "   skyctl catalog offering - View and Modify offering.\n"
      "\n"
      "USAGE:\n"
      "   skyctl catalog offering command [command options] [arguments...]\n"
      "\n"
      "COMMANDS:\n"
      "   get      Get an offering.\n"
      "   help, h  Shows a list of commands or help for one command\n"
      "\n"
      "   Information Category:\n"
      "     list  skyctl catalog offering list --catalog CATALOG\n";
  // Three routes must give the same text: help with the group's name, the bare alias, and help
  // inside the group.
  EXPECT_EQ(Help({"help", "offering"}), want);
  EXPECT_EQ(Help({"o"}), want);
  EXPECT_EQ(Help({"offering", "help"}), want);
}

TEST_F(HelpTest, CommandHelpShowsAllSectionsAndOnlyVisibleOptions) {
  const std::string want =
      "NAME:\n"
      "   skyctl catalog get - skyctl catalog get [--catalog CATALOG]\n"
      "\n"
      "USAGE:\n"
      "   skyctl catalog get [command options] [arguments...]\n"
      "\n"
      "CATEGORY:\n"
      "   Zendel Commands\n"
      "\n"
      "DESCRIPTION:\n"
      "   Get catalog details\n"
      "\n"
      "OPTIONS:\n"
      "   --catalog value, -c value  Specify the catalog name or ID.\n"
      "   --output value             Optional: output format.\n"
      "   --public                   Optional: public catalog.\n";
  EXPECT_EQ(Help({"help", "get"}), want);
  // The switch still counts after the positional x.
  EXPECT_EQ(Help({"get", "x", "--help"}), want);
}

// This leaf has no category or options, so CATEGORY, OPTIONS and "[command options]" disappear.
// Its description is printed twice, since it also fills NAME when usage is empty.
TEST_F(HelpTest, CommandHelpLeavesOutEmptySections) {
  EXPECT_EQ(Help({"offering", "h", "get"}),
            "NAME:\n"
            "   skyctl catalog offering get - Get an offering.\n"
            "\n"
            "USAGE:\n"
            "   skyctl catalog offering get [arguments...]\n"
            "\n"
            "DESCRIPTION:\n"
            "   Get an offering.\n");
}

}  // namespace
}  // namespace cli
