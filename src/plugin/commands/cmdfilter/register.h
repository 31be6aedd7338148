#pragma once
// The `catalog filter` group.

#include <vector>

#include "cli/command.h"

namespace plugin::commands::cmdfilter {

/// The `filter` group with its seven subcommands (it has no plural form).
std::vector<cli::Command> RegisterCommands();

}  // namespace plugin::commands::cmdfilter
