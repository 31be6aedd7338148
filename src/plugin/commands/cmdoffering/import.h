#pragma once
// `catalog offering create`, `delete` and `import-version`: offerings and new versions from a
// package address.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Imports a new offering from --zipurl into --catalog.
base::Error offeringCreate(cli::Context& ctx, const Factory& f);
/// Deletes --offering of --catalog.
base::Error offeringDelete(cli::Context& ctx, const Factory& f);
/// Imports a new version of --offering from --zipurl.
base::Error offeringImportVersion(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdoffering
