/*
 * Builds help pages as plain text and writes them to the application's output. Each page is a list
 * of sections that Page joins and passes through AlignTabs, so the code here only places a tab
 * between names and text. The help command's action picks the level to describe from its parent
 * context, then shows that level or hands the first argument to ShowCommandHelp. Listing and
 * lookup both go through LevelCommands, so they agree on which commands a level has.
 */
#include "cli/help.h"

#include <map>
#include <ostream>
#include <vector>

#include "cli/app.h"
#include "cli/tabwriter.h"

namespace cli {
namespace {

constexpr char kIndent[] = "   ";

std::string Join(const std::vector<std::string>& parts, const std::string& separator) {
  std::string joined;
  for (const std::string& part : parts) {
    if (!joined.empty()) joined += separator;
    joined += part;
  }
  return joined;
}

/// "<title>:\n   <body>".
std::string Section(const std::string& title, const std::string& body) {
  return title + ":\n" + kIndent + body;
}

/// Sections separated by one empty line, ending with one newline, columns aligned.
std::string Page(const std::vector<std::string>& sections) {
  // Alignment runs over the whole page, but the empty line between sections has no tab and so ends
  // a column; each section gets its own widths.
  return AlignTabs(Join(sections, "\n\n") + "\n");
}

/// "<name> - <text>", or the name alone when there is no text.
std::string NameLine(const std::string& name, const std::string& text) {
  return text.empty() ? name : name + " - " + text;
}

/// The COMMANDS section of a level: visible commands by category, uncategorized first.
std::string CommandsSection(const std::vector<Command>& commands) {
  // Must stay alive for the whole function, because LevelCommands returns a pointer to it.
  Command help = HelpCommand();
  // The map's sorted keys put the empty category first and the others in byte order; within a
  // category, commands keep their declared order.
  std::map<std::string, std::vector<const Command*>> by_category;
  for (const Command* command : LevelCommands(commands, help)) {
    if (!command->hidden) by_category[command->category].push_back(command);
  }
  std::string text = "COMMANDS:";
  for (const auto& [category, members] : by_category) {
    std::string indent = kIndent;
    // Uncategorized commands are indented by 3 blanks, those under a category heading by 5. The
    // heading and the empty line before it carry no tab, so each category is aligned on its own.
    if (!category.empty()) {
      text += "\n\n" + indent + category + ":";
      indent += "  ";
    }
    for (const Command* command : members) {
      // Groups have no usage line of their own; their description says what they hold.
      const std::string& summary = command->usage.empty() ? command->description : command->usage;
      text += "\n" + indent + Join(command->Names(), ", ") + "\t" + summary;
    }
  }
  return text;
}

// Decides both the "[command options]" part of the usage line and the OPTIONS section, so a
// command whose options are all hidden shows neither. Null entries are skipped.
bool HasVisibleFlags(const Command& command) {
  for (const auto& flag : command.flags) {
    if (flag && !flag->Hidden()) return true;
  }
  return false;
}

}  // namespace

std::string AppHelp(const App& app) {
  std::vector<std::string> sections;
  sections.push_back(
      Section("NAME", NameLine(app.name, app.usage.empty() ? app.description : app.usage)));
  sections.push_back(Section("USAGE", app.name + " command [command options] [arguments...]"));
  // With only one of the two texts, or with equal ones, the NAME line has already shown it.
  if (!app.usage.empty() && !app.description.empty() && app.usage != app.description) {
    sections.push_back(Section("DESCRIPTION", app.description));
  }
  if (!app.commands.empty()) sections.push_back(CommandsSection(app.commands));
  return Page(sections);
}

// Prefers the description to the usage in the NAME line, the reverse of CommandHelp.
std::string GroupHelp(const Context& ctx) {
  const Command& group = *ctx.command();
  std::string full_name = ctx.FullName();
  std::vector<std::string> sections;
  sections.push_back(Section(
      "NAME", NameLine(full_name, group.description.empty() ? group.usage : group.description)));
  sections.push_back(Section("USAGE", full_name + " command [command options] [arguments...]"));
  sections.push_back(CommandsSection(group.subcommands));
  return Page(sections);
}

std::string CommandHelp(const Context& ctx) {
  const Command& command = *ctx.command();
  std::string full_name = ctx.FullName();
  bool has_options = HasVisibleFlags(command);
  std::vector<std::string> sections;
  sections.push_back(Section(
      "NAME", NameLine(full_name, command.usage.empty() ? command.description : command.usage)));
  sections.push_back(
      Section("USAGE", full_name + (has_options ? " [command options]" : "") + " [arguments...]"));
  if (!command.category.empty()) sections.push_back(Section("CATEGORY", command.category));
  if (!command.description.empty()) {
    sections.push_back(Section("DESCRIPTION", command.description));
  }
  if (has_options) {
    std::string options = "OPTIONS:";
    for (const auto& flag : command.flags) {
      if (flag && !flag->Hidden()) options += std::string("\n") + kIndent + flag->HelpLine();
    }
    sections.push_back(options);
  }
  return Page(sections);
}

base::Error WriteHelp(const App& app, const std::string& text) {
  if (app.out == nullptr) return base::Error::New("no output stream for help");
  *app.out << text;
  // Flushing before the test makes a failure that shows up only when buffered text is written
  // count as an error too.
  app.out->flush();
  if (!*app.out) return base::Error::New("could not write help");
  return {};
}

base::Error ShowCommandHelp(Context& ctx, const std::string& word) {
  // Without a command, the context stands for the application itself, and its top-level commands
  // are searched.
  const Command* group = ctx.command();
  const std::vector<Command>& commands = group ? group->subcommands : ctx.app().commands;
  Command help = HelpCommand();
  for (const Command* command : LevelCommands(commands, help)) {
    // Hidden commands are not filtered out here, so their help can still be asked for by name. The
    // new context has this level as its parent.
    if (command->HasName(word)) return Context(ctx.app(), command, &ctx).ShowHelp();
  }
  return UnknownCommand(ctx, word);
}

base::Error UnknownCommand(Context& ctx, const std::string& word) {
  if (ctx.app().command_not_found) {
    // The hook's handling counts as success, so the caller sees no error.
    ctx.app().command_not_found(ctx, word);
    return {};
  }
  return base::Error::New("No help topic for '" + word + "'");
}

Command HelpCommand() {
  Command help;
  help.name = "help";
  help.aliases = {"h"};
  help.usage = "Shows a list of commands or help for one command";
  help.action = [](Context& ctx) -> base::Error {
    // The action runs in the context of the help command itself, so the level to describe is one
    // step up. Arguments after the first are ignored.
    Context* level = ctx.parent();
    if (level == nullptr) return ctx.ShowHelp();
    if (ctx.Args().empty()) return level->ShowHelp();
    return ShowCommandHelp(*level, ctx.Args().front());
  };
  return help;
}

std::vector<const Command*> LevelCommands(const std::vector<Command>& commands,
                                          const Command& help) {
  std::vector<const Command*> level;
  level.reserve(commands.size() + 1);
  // The result points into the given vector, which must not be changed or destroyed while the
  // result is in use.
  for (const Command& command : commands) level.push_back(&command);
  // Built-in help goes last, so in a first-match search a command of the level that uses "h" wins
  // over the built-in alias.
  if (FindCommand(commands, "help") == nullptr) level.push_back(&help);
  return level;
}

}  // namespace cli
