#pragma once
// The plural list commands: `offerings` beside `offering list`, shown or hidden by behaviour.

#include <vector>

#include "cli/command.h"

namespace plugin::commands::cliutils {

/// The plural forms of `c`'s `list` subcommands followed by `c` itself (its subcommands
/// pluralized in turn). A plural is hidden from behaviour "0.4" on; the `list` it copies is
/// hidden below that.
std::vector<cli::Command> PluralizeCommands(cli::Command c);

}  // namespace plugin::commands::cliutils
