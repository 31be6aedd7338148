/*
 * Builds small forests of nodes, prints them through a TreeTable into a string stream and compares
 * the text. The connector tests go through FirstColumns, which turns colours off, prints and
 * strips the padding, so that the drawn tree remains; the last test compares the raw output with
 * its padding.
 */
#include "plugin/ui/treeTable/tree_table.h"

#include <gtest/gtest.h>

#include <sstream>

#include "sdk/terminal/color.h"

namespace plugin::ui::treeTable {
namespace {

// Prints a forest and returns the first column of every line, trailing blanks removed.
std::vector<std::string> FirstColumns(std::vector<Node> roots) {
  sdk::terminal::SetColorsEnabled(false);
  std::ostringstream out;
  TreeTable tree(out, {"Name"});
  for (auto& r : roots) tree.Add(std::move(r));
  tree.Print();
  std::vector<std::string> lines;
  std::istringstream in(out.str());
  for (std::string line; std::getline(in, line);) {
    while (!line.empty() && line.back() == ' ') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

TEST(TreeTableTest, DrawsConnectorsDepthFirst) {
  Node a{{"A"}, {Node{{"B"}, {Node{{"D"}, {}}}}, Node{{"C"}, {Node{{"E"}, {}}, Node{{"F"}, {}}}}}};
  // D's parent B has a later sibling, so the line keeps a bar; E and F sit under the last child C
  // and get three blanks there.
  EXPECT_EQ(FirstColumns({a}), (std::vector<std::string>{"Name", "A", "|__B", "|  |__D", "|__C",
                                                         "   |__E", "   |__F"}));
}

TEST(TreeTableTest, RootPositionNeverShowsAndGrandchildOfLastChildGetsBlanks) {
  Node r1{{"R1"}, {Node{{"x"}, {Node{{"y"}, {}}}}}};
  Node r2{{"R2"}, {Node{{"z"}, {}}}};
  EXPECT_EQ(FirstColumns({r1, r2}),
            (std::vector<std::string>{"Name", "R1", "|__x", "   |__y", "R2", "|__z"}));
}

TEST(TreeTableTest, EmptyForestAndEmptyCells) {
  EXPECT_EQ(FirstColumns({}), (std::vector<std::string>{"Name"}));
  // A node with no cells and one with a single empty cell both draw the bare connector.
  Node root{{"R"}, {Node{{}, {}}, Node{{""}, {}}}};
  EXPECT_EQ(FirstColumns({root}), (std::vector<std::string>{"Name", "R", "|__", "|__"}));
}

TEST(TreeTableTest, OtherCellsStayAligned) {
  sdk::terminal::SetColorsEnabled(false);
  std::ostringstream out;
  TreeTable tree(out, {"Name", "ID"});
  tree.Add(Node{{"cat"}, {Node{{"offering", "o1"}, {}}}});
  tree.Print();
  // The first column is as wide as its longest cell, connector included: "|__offering" is 11
  // characters, plus three blanks makes 14. The line of "cat" has no ID cell and ends right after
  // those 14.
  EXPECT_EQ(out.str(), "Name          ID   \ncat           \n|__offering   o1   \n");
}

}  // namespace
}  // namespace plugin::ui::treeTable
