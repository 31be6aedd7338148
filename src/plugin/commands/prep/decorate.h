#pragma once
// The command tree decorated for the command-line parser: stage labels on descriptions,
// generated usage lines, the top level sorted by word.

#include <string>
#include <vector>

#include "cli/command.h"

namespace plugin::commands::prep {

/// The command's stage word from a "::word::" marker at the start of its category ("" without
/// one); the marker is removed from the category.
std::string removeStagePrefix(cli::Command& command);

/// Puts the stage label ("[Beta] ", "[Deprecated] " in yellow, "[Experimental] ") in front of the
/// description and cleans the category.
void annotateDescription(cli::Command& command);

/// The tree decorated for the parser. With `annotate` (a run with a context) every command gets
/// its stage label first. Leaves get usage lines; the top level is sorted by word, `help` last.
std::vector<cli::Command> CLICommands(bool annotate, std::vector<cli::Command> commands);

}  // namespace plugin::commands::prep
