#pragma once
// The command tree of the `catalog` namespace.

#include <vector>

#include "cli/command.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::registration {

/// The top-level commands, built fresh through the current translation function and flag
/// catalogue: create, delete, list, get, search, offerings, offering, filter. Every action gets
/// `factory`, which must outlive the commands.
std::vector<cli::Command> CLICommands(const Factory& factory);

}  // namespace plugin::commands::registration
