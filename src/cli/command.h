#pragma once
// A command of the tree: a leaf with an action, or a group with subcommands.

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cli/flag.h"

namespace cli {

class Context;

/// One command word with its help texts, options, action and (for groups) subcommands.
struct Command {
  /// The word that selects the command.
  std::string name;
  /// Further words that select it.
  std::vector<std::string> aliases;
  /// One-line usage text, shown after the name in help and in command lists.
  std::string usage;
  /// Longer text; stands in for `usage` in NAME when that is empty.
  std::string description;
  /// Heading under which command lists group it ("" for the uncategorized group).
  std::string category;
  /// The options the command accepts, in help order.
  FlagList flags;
  /// Runs the command; empty for groups (a leaf without action shows its help).
  std::function<base::Error(Context&)> action;
  /// Non-empty for a group.
  std::vector<Command> subcommands;
  /// Hidden commands run when named but are left out of help and completion.
  bool hidden = false;

  /// The name followed by the aliases.
  std::vector<std::string> Names() const;
  /// True when `word` is the name or one of the aliases.
  bool HasName(std::string_view word) const;
  /// True for a group (a command with subcommands).
  bool IsGroup() const { return !subcommands.empty(); }
};

/// The first command of `commands` that has `word` as name or alias, or null.
const Command* FindCommand(const std::vector<Command>& commands, std::string_view word);

}  // namespace cli
