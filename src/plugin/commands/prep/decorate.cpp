#include "plugin/commands/prep/decorate.h"

#include <re2/re2.h>

#include <algorithm>

#include "plugin/commands/prep/usage.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::prep {

using plugin::i18n::T;

std::string removeStagePrefix(cli::Command& command) {
  static const re2::RE2 kMarker("^::(\\w+)::");
  std::string stage;
  re2::StringPiece input(command.category);
  if (!re2::RE2::Consume(&input, kMarker, &stage)) return "";
  command.category.erase(0, stage.size() + 4);
  return stage;
}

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
    if (a.name == "help" || b.name == "help") return b.name == "help" && a.name != "help";
    return a.name < b.name;
  });
  return commands;
}

}  // namespace plugin::commands::prep
