#pragma once
// `catalog offering get`, `list` (and `offerings`) and `search`: offerings and versions of the
// private catalogs, as tables or JSON.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Shows the one offering that --offering names in the one catalog --catalog names.
base::Error offeringGet(cli::Context& ctx, const Factory& f);
/// Lists the offerings of the one catalog --catalog names.
base::Error listOfferings(cli::Context& ctx, const Factory& f);
/// Lists offerings and versions across the catalogs, narrowed by catalog, offering and version.
base::Error search(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdoffering
