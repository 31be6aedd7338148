#pragma once
// The action of a command whose behaviour this build does not have yet: it fails clearly
// instead of pretending to succeed.

#include "base/error.h"
#include "cli/context.h"

namespace plugin::commands::registration {

/// Fails with "'<full command name>' is not available in this version of the plug-in yet".
base::Error NotYetAvailable(cli::Context& ctx);

}  // namespace plugin::commands::registration
