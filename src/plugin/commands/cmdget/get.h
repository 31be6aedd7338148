#pragma once
// `catalog get`: one private catalog, or the public catalog, with its offerings.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdget {

/// Shows the catalog named by --catalog, or the public catalog with --public.
base::Error commandGet(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdget
