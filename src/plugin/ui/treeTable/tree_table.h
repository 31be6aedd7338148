#pragma once
// A table whose first column draws a tree: catalogs, offerings, kinds, versions, plans and
// deployments shown as one aligned table with "|__" connectors.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "sdk/terminal/table.h"

namespace plugin::ui::treeTable {

/// One row of the tree and the rows below it.
struct Node {
  /// Cell texts; the first is the row's label.
  std::vector<std::string> Data;
  /// Rows below this one, in display order.
  std::vector<Node> Children;
};

/// Collects a forest of nodes and prints it, depth first, into a column table.
class TreeTable {
 public:
  /// A tree table printing on `w` with the given column headers.
  TreeTable(std::ostream& w, std::vector<std::string> headers);

  /// Appends a root.
  void Add(Node node);
  /// Adds every row of the forest to the column table and prints it (header first). Call once:
  /// the forest is used up.
  void Print();

 private:
  void printNode(Node& node, const std::vector<std::string>& entries, bool last);

  std::vector<Node> nodes_;
  std::unique_ptr<sdk::terminal::Table> t_;
};

}  // namespace plugin::ui::treeTable
