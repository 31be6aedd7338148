// The global-catalog query builder (`catalog search`): the term, regions, kinds, prices and
// tags come from the input; the query text and the search text as it is sent are checked
// against what they promise: every value reads back as its own parameter.
//
// Input: the five texts separated by NUL bytes (missing ones are empty); byte 0 also sets the
// sort and global choices.

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/strings.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "plugin/commands/cmdsearch/search.h"
#include "plugin/resources/query.h"

namespace fuzz {
namespace search_query_target {

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

bool KeptInValue(char c) {
  if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return true;
  return std::string_view("-_.~$:@").find(c) != std::string_view::npos;
}

// Undoes EscapeSearchValue; nullopt when `escaped` holds a byte it never writes.
std::optional<std::string> Unescape(std::string_view escaped) {
  std::string out;
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    char c = escaped[i];
    if (c == '%') {
      if (i + 2 >= escaped.size()) return std::nullopt;
      int hi = HexDigit(escaped[i + 1]), lo = HexDigit(escaped[i + 2]);
      if (hi < 0 || lo < 0) return std::nullopt;
      out.push_back(static_cast<char>(hi * 16 + lo));
      i += 2;
    } else if (KeptInValue(c)) {
      out.push_back(c);
    } else {
      return std::nullopt;
    }
  }
  return out;
}

std::size_t PieceCount(const std::string& text) {
  return text.empty() ? 0 : base::Split(text, ',').size();
}

// The parameters of a sent search text, their values unescaped; nullopt when a value does not
// unescape.
std::optional<std::vector<std::pair<std::string, std::string>>> Parameters(
    const std::string& sent) {
  std::vector<std::pair<std::string, std::string>> out;
  for (const std::string& piece : base::Split(sent, '&')) {
    const std::size_t eq = piece.find('=');
    if (eq == std::string::npos) return std::nullopt;
    auto value = Unescape(std::string_view(piece).substr(eq + 1));
    if (!value) return std::nullopt;
    out.emplace_back(piece.substr(0, eq), std::move(*value));
  }
  return out;
}

}  // namespace search_query_target

int FuzzSearchQuery(const uint8_t* data, std::size_t size) {
  namespace t = search_query_target;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::vector<std::string> parts;
  std::size_t start = 0;
  while (parts.size() < 5) {
    std::size_t end = text.find('\0', start);
    if (start > text.size()) {
      parts.emplace_back();
      continue;
    }
    parts.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
    start = end == std::string_view::npos ? text.size() + 1 : end + 1;
  }

  plugin::resources::Query query =
      plugin::commands::cmdsearch::buildQuery(parts[0], parts[1], parts[2], parts[3], parts[4]);
  Check(query.keywords().size() == 1 && query.keywords()[0] == parts[0],
        "the term is not the one keyword");
  std::size_t filters = 1;
  for (int i = 1; i < 5; ++i) filters += t::PieceCount(parts[i]);
  Check(query.filter().size() == filters, "the query holds another number of filters");
  const std::string q = query.String();
  Check(q.size() >= 11 && q.substr(q.size() - 11) == "active:true",
        "the query text does not end with the active filter: " + Printable(q));

  plugin::resources::SearchOption options;
  options.Query = query;
  if (data[0] & 1) options.SortBy = parts[4];
  options.Desending = (data[0] & 2) != 0;
  const bool global = (data[0] & 4) != 0;
  const std::string search = plugin::resources::SearchText(options, global);
  Check(search.find("&q=" + q) != std::string::npos,
        "the search text does not carry the query: " + Printable(search));
  const std::string sent =
      plugin::resources::SearchText(options, global, plugin::resources::EscapeSearchValue);
  std::vector<std::pair<std::string, std::string>> expected = {
      {"catalog", "true"},
      {"include", "true"},
      {"descending", options.Desending ? "true" : "false"},
      {"global", global ? "true" : "false"},
      {"q", q}};
  if (!options.SortBy.empty()) expected.emplace_back("sort-by", options.SortBy);
  Check(t::Parameters(sent) == expected,
        "the sent search text does not read back as its parameters: " + Printable(sent));
  return 0;
}

}  // namespace fuzz
