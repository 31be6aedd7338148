#include "sdk/terminal/table.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <utility>

#include "base/display_width.h"
#include "base/visible_text.h"
#include "sdk/terminal/color.h"

namespace sdk::terminal {
namespace {

constexpr std::string_view kColumnGap = "   ";

// Queued sizes are stored in four bytes; a larger one follows this marker in eight.
constexpr uint32_t kLargeSize = 0xFFFFFFFF;

std::vector<std::string> SplitLines(std::string cell) {
  std::vector<std::string> lines;
  if (cell.find('\n') == std::string::npos) {  // the usual case: one line, kept as it is
    lines.push_back(std::move(cell));
    return lines;
  }
  std::size_t start = 0;
  while (true) {
    const std::size_t end = cell.find('\n', start);
    if (end == std::string::npos) {
      lines.push_back(cell.substr(start));
      return lines;
    }
    lines.push_back(cell.substr(start, end - start));
    start = end + 1;
  }
}

std::size_t VisibleWidth(std::string_view text) {
  // Only text holding an escape can hold a colour sequence.
  if (text.find('\x1B') == std::string_view::npos) return base::DisplayWidth(text);
  return base::DisplayWidth(Decolorize(text));
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {}

void PrintableTable::Add(std::vector<std::string> cells) { AddRow(std::move(cells), true); }

void PrintableTable::AddShown(std::vector<std::string> cells) {
  AddRow(std::move(cells), false);
}

void PrintableTable::AddRow(std::vector<std::string> cells, bool make_visible) {
  // A row cannot have more columns than the header: the extra cells are dropped.
  if (cells.size() > headers_.size()) cells.resize(headers_.size());

  if (cells.empty()) return;  // a row of no cells has no lines
  // Cells hold what the services send: no control character or escape sequence may reach the
  // terminal (the table adds its own colours when it prints).
  bool one_line = true;
  for (std::string& cell : cells) {
    if (make_visible) base::MakeVisible(cell);
    one_line = one_line && cell.find('\n') == std::string::npos;
  }
  if (one_line) {  // the usual case: the cells are the line
    Queue(cells);
    return;
  }
  std::vector<std::vector<std::string>> columns;
  std::size_t height = 0;
  for (std::string& cell : cells) {
    columns.push_back(SplitLines(std::move(cell)));
    height = std::max(height, columns.back().size());
  }
  std::vector<std::string> line_cells(columns.size());
  for (std::size_t line = 0; line < height; ++line) {
    for (std::size_t i = 0; i < columns.size(); ++i) {
      line_cells[i] = line < columns[i].size() ? std::move(columns[i][line]) : std::string();
    }
    Queue(line_cells);
  }
}

void PrintableTable::Queue(const std::vector<std::string>& cells) {
  queued_.PutSize(cells.size());
  for (std::size_t i = 0; i < cells.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], VisibleWidth(cells[i]));
    queued_.PutSize(cells[i].size());
    queued_.Put(cells[i]);
  }
  ++queued_lines_;
}

void PrintableTable::Print() {
  for (std::size_t i = 0; i < headers_.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], VisibleWidth(headers_[i]));
  }
  if (!header_printed_) {
    PrintHeader();
    header_printed_ = true;
  }
  for (; queued_lines_ > 0; --queued_lines_) {
    line_.clear();
    const std::size_t cells = queued_.TakeSize();
    for (std::size_t column = 0; column < cells; ++column) {
      const std::string_view value = queued_.Take(queued_.TakeSize());
      const std::size_t width = VisibleWidth(value);
      if (column == 0) {
        // The colour adds no width.
        AppendCell(line_, column, ShownTableContentHeaderColor(value), width);
      } else {
        AppendCell(line_, column, value, width);
      }
    }
    line_ += '\n';
    writer_ << line_;
  }
  queued_.Clear();
}

void PrintableTable::PrintHeader() {
  std::string line;
  for (std::size_t i = 0; i < headers_.size(); ++i) {
    AppendCell(line, i, HeaderColor(headers_[i]), VisibleWidth(headers_[i]));
  }
  line += '\n';
  writer_ << line;
}

void PrintableTable::AppendCell(std::string& line, std::size_t column, std::string_view value,
                                std::size_t width) const {
  line += value;
  if (column + 1 < headers_.size() && max_sizes_[column] > width) {
    line.append(max_sizes_[column] - width, ' ');
  }
  line += kColumnGap;
}

void PrintableTable::Queued::PutSize(std::size_t n) {
  if (n < kLargeSize) {
    const auto small = static_cast<uint32_t>(n);
    std::memcpy(blocks_.Room(sizeof small), &small, sizeof small);
    return;
  }
  char* room = blocks_.Room(sizeof kLargeSize + sizeof(uint64_t));
  const auto large = static_cast<uint64_t>(n);
  std::memcpy(room, &kLargeSize, sizeof kLargeSize);
  std::memcpy(room + sizeof kLargeSize, &large, sizeof large);
}

void PrintableTable::Queued::Put(std::string_view text) {
  if (!text.empty()) std::memcpy(blocks_.Room(text.size()), text.data(), text.size());
}

const char* PrintableTable::Queued::Next(std::size_t n) {
  // What did not fit at the end of a block was put at the start of the next one.
  if (blocks_.Block(read_block_).size() - read_offset_ < n) {
    ++read_block_;
    read_offset_ = 0;
  }
  const char* at = blocks_.Block(read_block_).data() + read_offset_;
  read_offset_ += n;
  return at;
}

std::size_t PrintableTable::Queued::TakeSize() {
  uint32_t small;
  std::memcpy(&small, Next(sizeof small), sizeof small);
  if (small != kLargeSize) return small;
  uint64_t large;
  std::memcpy(&large, Next(sizeof large), sizeof large);
  return static_cast<std::size_t>(large);
}

std::string_view PrintableTable::Queued::Take(std::size_t size) {
  if (size == 0) return {};
  return {Next(size), size};
}

void PrintableTable::Queued::Clear() {
  blocks_.Clear();
  read_block_ = 0;
  read_offset_ = 0;
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace sdk::terminal
