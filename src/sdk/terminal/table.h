#pragma once
// Column-aligned tables: rows are collected, then printed with every column padded to the
// widest cell seen so far, the header once in bold, the first column in the content colour.

#include <cstddef>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "base/byte_blocks.h"

namespace sdk::terminal {

/// A table that collects rows and prints them aligned.
class Table {
 public:
  virtual ~Table() = default;
  /// Queues one row; a cell holding line breaks spreads over several printed lines. The cells
  /// hold what the services send: they are made visible (base::VisibleText).
  virtual void Add(std::vector<std::string> cells) = 0;
  /// Queues one row whose cells are already shown as they must be, such as the lines of another
  /// table printed into this one, its colours included: they are not made visible again.
  virtual void AddShown(std::vector<std::string> cells) = 0;
  /// Prints the header (first call only) and the queued rows, then empties the queue.
  virtual void Print() = 0;
};

/// The table printed on a stream, with widths measured on the decolorized cells.
class PrintableTable : public Table {
 public:
  PrintableTable(std::ostream& writer, std::vector<std::string> headers);

  void Add(std::vector<std::string> cells) override;
  void AddShown(std::vector<std::string> cells) override;
  void Print() override;

 private:
  // Add and AddShown: cells made visible first, or taken as they are.
  void AddRow(std::vector<std::string> cells, bool make_visible);
  // Queues one printed line of cells, each already made visible.
  void Queue(const std::vector<std::string>& cells);
  void PrintHeader();
  // Appends the cell padded to its column's width, then the gap between columns.
  void AppendCell(std::string& line, std::size_t column, std::string_view value,
                  std::size_t width) const;

  // The queued lines, written one after the other into large blocks: per line its number of
  // cells, per cell its size and text. A large table costs little more memory than its text,
  // and nothing is moved as it grows.
  class Queued {
   public:
    void PutSize(std::size_t n);
    void Put(std::string_view text);
    // Reads back what was put, in the same order.
    std::size_t TakeSize();
    std::string_view Take(std::size_t size);
    void Clear();

   private:
    // Where the next `n` bytes that were put together are read from.
    const char* Next(std::size_t n);

    base::ByteBlocks blocks_;
    std::size_t read_block_ = 0, read_offset_ = 0;
  };

  std::ostream& writer_;
  std::vector<std::string> headers_;
  bool header_printed_ = false;
  std::vector<std::size_t> max_sizes_;
  std::string line_;  // the line being printed, its storage reused from row to row
  Queued queued_;
  std::size_t queued_lines_ = 0;
};

/// A table with the given headers that prints on `writer`.
std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers);

}  // namespace sdk::terminal
