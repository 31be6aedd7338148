#pragma once
// The `catalog filter` group.

#include <vector>

#include "cli/command.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdfilter {

/// The `filter` group with its seven subcommands (it has no plural form).
std::vector<cli::Command> RegisterCommands(const Factory& factory);

}  // namespace plugin::commands::cmdfilter
