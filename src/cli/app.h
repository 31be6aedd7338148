#pragma once
// The command-line application: its commands, shared metadata and hooks, and Run, which picks
// the command named by the words, reads its options and runs its action.

#include <any>
#include <functional>
#include <iostream>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "cli/command.h"
#include "cli/context.h"

namespace cli {

/// The last argument that turns a run into a shell-completion request.
inline constexpr std::string_view kCompletionFlag = "--generate-bash-completion";

/// A command-line application.
struct App {
  /// Name shown in help and at the front of every full command name ("skyctl catalog").
  std::string name;
  /// One-line usage text for the NAME section.
  std::string usage;
  /// Longer description; shown in NAME when `usage` is empty.
  std::string description;
  /// Top-level commands, in help order.
  std::vector<Command> commands;
  /// Values shared with actions, by key.
  std::map<std::string, std::any> metadata;
  /// Called with the level's context for a word that names no command; may be empty.
  std::function<void(Context&, const std::string& word)> command_not_found;
  /// Answer kCompletionFlag as the last argument with completion candidates.
  bool enable_completion = false;
  /// Where help, usage errors and completion candidates go.
  std::ostream* out = &std::cout;
  /// Error stream, for hooks and actions that want one.
  std::ostream* err = &std::cerr;

  /// Runs the command named by args[1..] (args[0] is the program name and is ignored). Returns
  /// the action's error, a usage error of the parser (after printing it and the help), or no
  /// error when help or completion was shown instead.
  base::Error Run(const std::vector<std::string>& args);
};

}  // namespace cli
