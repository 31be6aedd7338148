#pragma once
// The `catalog offering` group and its plural list command `offerings`.

#include <vector>

#include "cli/command.h"

namespace plugin::commands::cmdoffering {

/// The `offering` group with its 22 subcommands, pluralized (`offerings` first).
std::vector<cli::Command> RegisterCommands();

}  // namespace plugin::commands::cmdoffering
