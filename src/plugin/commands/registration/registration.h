#pragma once
// The command tree of the `catalog` namespace.

#include <vector>

#include "cli/command.h"

namespace plugin::commands::registration {

/// The top-level commands, built fresh through the current translation function and flag
/// catalogue: create, delete, list, get, search, offerings, offering, filter.
std::vector<cli::Command> CLICommands();

}  // namespace plugin::commands::registration
