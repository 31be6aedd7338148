#pragma once
// The action of a command whose behaviour this build does not have yet: it fails clearly
// instead of pretending to succeed.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::registration {

/// Fails with "'<full command name>' is not available in this version of the plug-in yet".
base::Error NotYetAvailable(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::registration
