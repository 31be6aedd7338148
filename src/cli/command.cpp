/*
 * Matches a typed word with command names and aliases, exactly and with regard to case; where two
 * commands share a word, the earlier one in the list is found.
 */
#include "cli/command.h"

#include <algorithm>

namespace cli {

std::vector<std::string> Command::Names() const {
  std::vector<std::string> names{name};
  names.insert(names.end(), aliases.begin(), aliases.end());
  return names;
}

bool Command::HasName(std::string_view word) const {
  return name == word || std::find(aliases.begin(), aliases.end(), word) != aliases.end();
}

const Command* FindCommand(const std::vector<Command>& commands, std::string_view word) {
  for (const Command& command : commands) {
    if (command.HasName(word)) return &command;
  }
  return nullptr;
}

}  // namespace cli
