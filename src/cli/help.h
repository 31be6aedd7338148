#pragma once
// Help output: the application's, a group's and a leaf command's help pages, the built-in
// `help` command, and what happens when help is asked for an unknown word.

#include <string>

#include "base/error.h"
#include "cli/command.h"
#include "cli/context.h"

namespace cli {

struct App;

/// The application's help page: NAME, USAGE, DESCRIPTION (when it adds something), COMMANDS.
std::string AppHelp(const App& app);
/// The help page of the group that `ctx` belongs to: NAME, USAGE and its COMMANDS.
std::string GroupHelp(const Context& ctx);
/// The help page of the leaf command that `ctx` belongs to: NAME, USAGE, CATEGORY, DESCRIPTION
/// and OPTIONS (the optional sections only when they have content).
std::string CommandHelp(const Context& ctx);

/// Writes a help page to the application's output; fails when there is no usable stream.
base::Error WriteHelp(const App& app, const std::string& text);

/// Writes the help of the subcommand `word` of the level `ctx` (group help for a group); for an
/// unknown word, takes the not-found path of UnknownCommand.
base::Error ShowCommandHelp(Context& ctx, const std::string& word);
/// The not-found path for `word` at the level `ctx`: calls the application's command_not_found
/// hook and succeeds, or without a hook fails with "No help topic for '<word>'".
base::Error UnknownCommand(Context& ctx, const std::string& word);

/// The built-in `help` command (alias `h`) that every level offers unless one of its own
/// commands is named "help".
Command HelpCommand();
/// The commands selectable at a level: `commands` followed by `help`, unless a command in
/// `commands` is itself named "help". `help` must outlive the result.
std::vector<const Command*> LevelCommands(const std::vector<Command>& commands,
                                          const Command& help);

}  // namespace cli
