#include "plugin/ui/treeTable/tree_table.h"

namespace plugin::ui::treeTable {

TreeTable::TreeTable(std::ostream& w, std::vector<std::string> headers)
    : t_(sdk::terminal::NewTable(w, std::move(headers))) {}

void TreeTable::Add(Node node) { nodes_.push_back(std::move(node)); }

void TreeTable::Print() {
  // Each node's texts move into the table as it is reached; the forest is used up.
  std::vector<Node> nodes = std::move(nodes_);
  nodes_.clear();
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    printNode(nodes[i], {}, i + 1 == nodes.size());
    nodes[i] = Node();
  }
  t_->Print();
}

void TreeTable::printNode(Node& node, const std::vector<std::string>& entries, bool last) {
  std::string prefix;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    prefix += entries[i] + (i + 1 == entries.size() ? "__" : "  ");
  }
  std::vector<std::string> row;
  if (node.Data.empty()) {
    row.push_back(prefix);
  } else {
    row = std::move(node.Data);
    row[0].insert(0, prefix);
  }
  t_->Add(std::move(row));

  // Below a last child the ancestor line ends, so its column becomes a blank.
  std::vector<std::string> below = entries;
  below.push_back("|");
  if (below.size() > 1 && last) below[below.size() - 2] = " ";
  for (std::size_t i = 0; i < node.Children.size(); ++i) {
    printNode(node.Children[i], below, i + 1 == node.Children.size());
  }
  std::vector<Node>().swap(node.Children);
}

}  // namespace plugin::ui::treeTable
