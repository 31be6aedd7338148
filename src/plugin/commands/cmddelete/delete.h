#pragma once
// `catalog delete`: removes a private catalog.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmddelete {

/// Deletes the catalog named by --catalog (or the first argument) when the user may.
base::Error commandDelete(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmddelete
