#pragma once
// `catalog create`: a new private catalog in the targeted resource group.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdcreate {

/// Creates the catalog named by --name (or the first argument) and says OK.
base::Error commandCreate(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdcreate
