/*
 * Turns an option's names text into the forms the rest of the program needs: SplitNames cuts it
 * into single names, HelpLine writes them with their dashes, and LongName takes the first one.
 * ParseBool accepts only the listed spellings, so "yes" gives nullopt rather than false.
 */
#include "cli/flag.h"

#include <utility>

#include "base/strings.h"

namespace cli {

std::string Flag::HelpLine() const {
  std::string line;
  for (const std::string& name : SplitNames(Names())) {
    if (!line.empty()) line += ", ";
    line += name.size() == 1 ? "-" : "--";
    line += name;
    if (TakesValue()) line += " value";
  }
  line += '\t';
  line += Usage();
  return line;
}

BoolFlag::BoolFlag(std::string names, std::string usage)
    : names(std::move(names)), usage(std::move(usage)) {}

// Copies the whole BoolFlag, hidden mark included; a derived type that does not override this is
// cut down to its BoolFlag part.
std::shared_ptr<Flag> BoolFlag::Clone() const { return std::make_shared<BoolFlag>(*this); }

StringFlag::StringFlag(std::string names, std::string usage, std::string default_value)
    : names(std::move(names)), usage(std::move(usage)), default_value(std::move(default_value)) {}

std::shared_ptr<Flag> StringFlag::Clone() const { return std::make_shared<StringFlag>(*this); }

std::vector<std::string> SplitNames(std::string_view names) {
  std::vector<std::string> result;
  std::size_t start = 0;
  // The last piece has no comma, so start ends at size + 1 and stops the loop: "region,r" (8
  // characters) moves start 0, 7, 9. Empty text gets one pass and yields nothing.
  while (start <= names.size()) {
    std::size_t comma = names.find(',', start);
    if (comma == std::string_view::npos) comma = names.size();
    std::string_view piece = base::TrimSpace(names.substr(start, comma - start));
    if (!piece.empty()) result.emplace_back(piece);
    start = comma + 1;
  }
  return result;
}

std::string LongName(const Flag& flag) {
  std::vector<std::string> names = SplitNames(flag.Names());
  return names.empty() ? std::string() : names.front();
}

std::optional<bool> ParseBool(std::string_view text) {
  if (text == "1" || text == "t" || text == "T" || text == "TRUE" || text == "true" ||
      text == "True") {
    return true;
  }
  if (text == "0" || text == "f" || text == "F" || text == "FALSE" || text == "false" ||
      text == "False") {
    return false;
  }
  return std::nullopt;
}

}  // namespace cli
