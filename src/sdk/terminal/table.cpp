#include "sdk/terminal/table.h"

#include <algorithm>
#include <utility>

#include "base/display_width.h"
#include "base/visible_text.h"
#include "sdk/terminal/color.h"

namespace sdk::terminal {
namespace {

constexpr std::string_view kColumnGap = "   ";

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

std::size_t VisibleWidth(const std::string& text) {
  // Only text holding an escape can hold a colour sequence.
  if (text.find('\x1B') == std::string::npos) return base::DisplayWidth(text);
  return base::DisplayWidth(Decolorize(text));
}

}  // namespace

PrintableTable::PrintableTable(std::ostream& writer, std::vector<std::string> headers)
    : writer_(writer), headers_(std::move(headers)), max_sizes_(headers_.size(), 0) {}

void PrintableTable::Add(std::vector<std::string> cells) {
  // A row cannot have more columns than the header: the extra cells are dropped.
  if (cells.size() > headers_.size()) cells.resize(headers_.size());

  if (cells.empty()) return;  // a row of no cells has no lines
  // Cells hold what the services send: no control character may reach the terminal.
  bool one_line = true;
  for (std::string& cell : cells) {
    base::MakeVisible(cell);
    one_line = one_line && cell.find('\n') == std::string::npos;
  }
  if (one_line) {  // the usual case: the cells are the row
    rows_.push_back(std::move(cells));
    return;
  }
  std::vector<std::vector<std::string>> columns;
  std::size_t height = 0;
  for (std::string& cell : cells) {
    columns.push_back(SplitLines(std::move(cell)));
    height = std::max(height, columns.back().size());
  }
  for (std::size_t line = 0; line < height; ++line) {
    std::vector<std::string> row;
    row.reserve(columns.size());
    for (auto& column : columns) {
      row.push_back(line < column.size() ? std::move(column[line]) : std::string());
    }
    rows_.push_back(std::move(row));
  }
}

void PrintableTable::Print() {
  for (const auto& row : rows_) GrowWidths(row);
  GrowWidths(headers_);

  if (!header_printed_) {
    PrintHeader();
    header_printed_ = true;
  }
  for (const auto& row : rows_) PrintRow(row);
  rows_.clear();
}

void PrintableTable::GrowWidths(const std::vector<std::string>& row) {
  for (std::size_t i = 0; i < row.size(); ++i) {
    max_sizes_[i] = std::max(max_sizes_[i], VisibleWidth(row[i]));
  }
}

void PrintableTable::PrintHeader() {
  std::string line;
  for (std::size_t i = 0; i < headers_.size(); ++i) {
    AppendCell(line, i, HeaderColor(headers_[i]));
  }
  line += '\n';
  writer_ << line;
}

void PrintableTable::PrintRow(const std::vector<std::string>& row) {
  line_.clear();
  for (std::size_t i = 0; i < row.size(); ++i) {
    if (i == 0) {
      AppendCell(line_, i, TableContentHeaderColor(row[i]));
    } else {
      AppendCell(line_, i, row[i]);
    }
  }
  line_ += '\n';
  writer_ << line_;
}

void PrintableTable::AppendCell(std::string& line, std::size_t column,
                                const std::string& value) const {
  line += value;
  if (column + 1 < headers_.size()) {
    const std::size_t width = VisibleWidth(value);
    if (max_sizes_[column] > width) line.append(max_sizes_[column] - width, ' ');
  }
  line += kColumnGap;
}

std::unique_ptr<Table> NewTable(std::ostream& writer, std::vector<std::string> headers) {
  return std::make_unique<PrintableTable>(writer, std::move(headers));
}

}  // namespace sdk::terminal
