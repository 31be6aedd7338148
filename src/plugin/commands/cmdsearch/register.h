#pragma once
// The `catalog search` command record.

#include "cli/command.h"

namespace plugin::commands::cmdsearch {

/// The `search` command with its fixed usage line and options.
cli::Command RegisterCommand();

}  // namespace plugin::commands::cmdsearch
