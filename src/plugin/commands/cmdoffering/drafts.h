#pragma once
// `catalog offering refresh-version`, `create-draft`, `merge-draft` and `delete-version`: work
// on existing versions addressed by their version locator.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Replaces the package of a draft copy with the one at --zipurl.
base::Error offeringRefreshVersion(cli::Context& ctx, const Factory& f);
/// Makes a draft copy of a published version.
base::Error offeringCreateDraft(cli::Context& ctx, const Factory& f);
/// Merges a draft copy into the version it was copied from.
base::Error offeringMergeDraft(cli::Context& ctx, const Factory& f);
/// Deletes a version, whatever its state.
base::Error versionDelete(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdoffering
