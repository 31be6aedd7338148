#pragma once
// Column-aligned tables: rows are collected, then printed with every column padded to the
// widest cell seen so far, the header once in bold, the first column in the content colour.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace sdk::terminal {

/// A table that collects rows and prints them aligned.
class Table {
 public:
  virtual ~Table() = default;
  /// Queues one row; a cell holding line breaks spreads over several printed lines.
  virtual void Add(std::vector<std::string> cells) = 0;
  /// Prints the header (first call only) and the queued rows, then empties the queue.
  virtual void Print() = 0;
};

/// The table printed on a stream, with widths measured on the decolorized cells.
class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(std::vector<std::string> cells) override;
  void Print() override;

 private:
  void GrowWidths(const std::vector<std::string>& row);
  void PrintHeader();
  void PrintRow(const std::vector<std::string>& row);
  // Appends the cell padded to its column's width, then the gap between columns.
  void AppendCell(std::string& line, std::size_t column, const std::string& value) const;

  std::ostream& writer_;
  std::vector<std::string> headers_;
  bool header_printed_ = false;
  std::vector<std::size_t> max_sizes_;
  std::string line_;  // the line being printed, its storage reused from row to row
  std::vector<std::vector<std::string>> rows_;
};

/// A table with the given headers that prints on `writer`.
std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace sdk::terminal
