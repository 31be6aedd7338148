/*
 * Prepares a command tree for the parser: stage markers in categories become description labels,
 * leaves get usage lines, and the top level is sorted. CLICommands runs these steps in that order
 * on its own by-value list. With `annotate` false the markers stay in the categories, where a
 * later removeStagePrefix call can still read them.
 */
#include "plugin/commands/prep/decorate.h"

#include <algorithm>

#include "plugin/commands/prep/usage.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::prep {

using plugin::i18n::T;

std::string removeStagePrefix(cli::Command& command) {
  // "::<word>::" at the start, a word being ASCII letters, digits and "_".
  const std::string& category = command.category;
  if (category.rfind("::", 0) != 0) return "";
  auto word = [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
  };
  // For "::beta::Tools" the scan stops at 6, the stage is "beta", and erasing 8 characters leaves
  // "Tools".
  std::size_t end = 2;
  while (end < category.size() && word(category[end])) ++end;
  // An empty word or a missing closing "::" leaves the category untouched.
  if (end == 2 || category.compare(end, 2, "::") != 0) return "";
  std::string stage = category.substr(2, end - 2);
  command.category.erase(0, end + 2);
  return stage;
}

// A stage word other than these three still loses its marker, but the description stays as it is.
void annotateDescription(cli::Command& command) {
  std::string stage = removeStagePrefix(command);
  if (stage == "beta") {
    command.description = "[" + T("Beta") + "] " + command.description;
  } else if (stage == "deprecated") {
    command.description = sdk::terminal::Colorize("[" + T("Deprecated") + "] ",
                                                  {sdk::terminal::Attribute::kFgYellow}) +
                          command.description;
  } else if (stage == "experimental") {
    command.description = "[" + T("Experimental") + "] " + command.description;
  }
}

namespace {

void AnnotateTree(cli::Command& command) {
  for (auto& sub : command.subcommands) AnnotateTree(sub);
  annotateDescription(command);
}

void GenerateUsage(std::vector<cli::Command>& commands, const std::vector<std::string>& path) {
  for (auto& c : commands) {
    if (c.IsGroup()) {
      std::vector<std::string> below = path;
      below.push_back(c.name);
      GenerateUsage(c.subcommands, below);
    } else {
      usageDecorator(c, path);
    }
  }
}

}  // namespace

std::vector<cli::Command> CLICommands(bool annotate, std::vector<cli::Command> commands) {
  if (annotate) {
    for (auto& c : commands) AnnotateTree(c);
  }
  GenerateUsage(commands, {});
  std::stable_sort(commands.begin(), commands.end(), [](const auto& a, const auto& b) {
    // `help` ranks after every other name, and two `help` entries compare equal, which keeps the
    // strict ordering stable_sort requires.
    if (a.name == "help" || b.name == "help") return b.name == "help" && a.name != "help";
    return a.name < b.name;
  });
  return commands;
}

}  // namespace plugin::commands::prep
