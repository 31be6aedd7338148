#pragma once
// `catalog list`: the account's private catalogs as a table or JSON.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdlist {

/// Lists the catalogs.
base::Error commandList(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdlist
