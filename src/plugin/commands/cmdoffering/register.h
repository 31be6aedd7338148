#pragma once
// The `catalog offering` group and its plural list command `offerings`.

#include <vector>

#include "cli/command.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// The `offering` group with its 22 subcommands, pluralized (`offerings` first); the actions
/// get `factory`, which must outlive the commands.
std::vector<cli::Command> RegisterCommands(const Factory& factory);

}  // namespace plugin::commands::cmdoffering
