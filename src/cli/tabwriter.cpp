#include "cli/tabwriter.h"

#include <algorithm>
#include <vector>

#include "base/display_width.h"

namespace cli {
namespace {

constexpr std::size_t kMinWidth = 1;
constexpr std::size_t kPadding = 2;

std::vector<std::string_view> Split(std::string_view text, char separator) {
  std::vector<std::string_view> parts;
  std::size_t start = 0;
  while (true) {
    std::size_t end = text.find(separator, start);
    if (end == std::string_view::npos) {
      parts.push_back(text.substr(start));
      return parts;
    }
    parts.push_back(text.substr(start, end - start));
    start = end + 1;
  }
}

}  // namespace

std::string AlignTabs(std::string_view text) {
  std::vector<std::vector<std::string_view>> lines;
  for (std::string_view line : Split(text, '\n')) lines.push_back(Split(line, '\t'));

  // widths[i][k]: the padded width of column k on line i. A line with n cells has n-1 columns
  // (the last cell is not tab-terminated). Column k's blocks are the runs of consecutive lines
  // that have column k; each column is measured over only the lines that still have it, so the
  // work is proportional to the number of cells.
  std::vector<std::vector<std::size_t>> widths(lines.size());
  std::vector<std::size_t> active;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (lines[i].size() > 1) active.push_back(i);
  }
  for (std::size_t column = 0; !active.empty(); ++column) {
    for (std::size_t begin = 0; begin < active.size();) {
      std::size_t end = begin;
      std::size_t width = kMinWidth;
      while (end < active.size() && (end == begin || active[end] == active[end - 1] + 1)) {
        width = std::max(width, base::DisplayWidth(lines[active[end]][column]) + kPadding);
        ++end;
      }
      for (std::size_t j = begin; j < end; ++j) widths[active[j]].push_back(width);
      begin = end;
    }
    std::erase_if(active, [&](std::size_t i) { return lines[i].size() <= column + 2; });
  }

  std::string out;
  out.reserve(text.size() + text.size() / 4);
  for (std::size_t i = 0; i < lines.size(); ++i) {
    const auto& cells = lines[i];
    for (std::size_t k = 0; k + 1 < cells.size(); ++k) {
      out.append(cells[k]);
      std::size_t width = base::DisplayWidth(cells[k]);
      if (widths[i][k] > width) out.append(widths[i][k] - width, ' ');
    }
    out.append(cells.back());
    if (i + 1 < lines.size()) out += '\n';
  }
  return out;
}

}  // namespace cli
