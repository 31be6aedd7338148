#pragma once
// The `catalog search` command record.

#include "cli/command.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdsearch {

/// The `search` command with its fixed usage line and options; its action gets `factory`, which
/// must outlive the command.
cli::Command RegisterCommand(const Factory& factory);

}  // namespace plugin::commands::cmdsearch
