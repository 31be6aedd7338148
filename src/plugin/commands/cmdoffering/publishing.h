#pragma once
// `catalog offering publish-to-account`, `publish-to-orvane`, `publish-to-public`, `deprecate`
// and `restore`: a version's way through the widening circles of visibility and back.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Publishes a version to the users of the account.
base::Error offeringPromoteToAccount(cli::Context& ctx, const Factory& f);
/// Publishes a version to all Orvaners.
base::Error offeringPromoteToOrvane(cli::Context& ctx, const Factory& f);
/// Publishes a version to every user of the Orvane Cloud.
base::Error offeringPromoteToPublic(cli::Context& ctx, const Factory& f);
/// Deprecates a published version.
base::Error offeringDeprecate(cli::Context& ctx, const Factory& f);
/// Brings a deprecated version back as a new working copy.
base::Error offeringRestore(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdoffering
