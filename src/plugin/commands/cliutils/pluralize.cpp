/*
 * Walks a command tree and, beside a command with a `list` subcommand, puts a copy of that
 * subcommand named after the command with an "s". Each recursive call hands its plurals up ahead
 * of the command itself, and the caller takes them in as subcommands of its own.
 */
#include "plugin/commands/cliutils/pluralize.h"

#include "plugin/commands/behavior/behavior.h"

namespace plugin::commands::cliutils {

namespace {

void ReplaceAll(std::string& s, const std::string& from, const std::string& to) {
  if (from.empty()) return;
  for (std::size_t pos = s.find(from); pos != std::string::npos; pos = s.find(from, pos)) {
    s.replace(pos, from.size(), to);
    // Skips the inserted text, so a replacement containing `from` is not matched again.
    pos += to.size();
  }
}

}  // namespace

std::vector<cli::Command> PluralizeCommands(cli::Command c) {
  const int b = behavior::PluginCommandBehavior().level;
  std::vector<cli::Command> result;
  std::vector<cli::Command> subcommands;
  for (cli::Command& s : c.subcommands) {
    if (s.name == "list") {
      cli::Command plural = s;
      plural.name = c.name + "s";
      ReplaceAll(plural.usage, c.name + "-list", plural.name);
      plural.hidden = c.hidden || s.hidden || b >= 2;
      result.push_back(std::move(plural));
      // Must follow the copy above, which still reads the old flag.
      s.hidden = b <= 1 || c.hidden;
    }
    for (cli::Command& p : PluralizeCommands(std::move(s))) subcommands.push_back(std::move(p));
  }
  c.subcommands = std::move(subcommands);
  result.push_back(std::move(c));
  return result;
}

}  // namespace plugin::commands::cliutils
