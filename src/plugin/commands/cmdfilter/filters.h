#pragma once
// `catalog filter get`, `options`, `offering`, `delete`, `hide-orvane-public-catalog` and
// `show-orvane-public-catalog`: the visibility filters over the public catalog.

#include <string>

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdfilter {

/// Shows the filter the flags point at, rules made readable, or as JSON.
base::Error filterGet(cli::Context& ctx, const Factory& f);
/// Shows the values each filter rule accepts.
base::Error filterOptions(cli::Context& ctx, const Factory& f);
/// Adds an offering, or some of its plans, to a filter's inclusion or exclusion list.
base::Error filterOffering(cli::Context& ctx, const Factory& f);
/// Resets a filter to the whole public catalog.
base::Error filterDelete(cli::Context& ctx, const Factory& f);
/// Hides the public catalog from the account.
base::Error hideOrvanePublicCatalog(cli::Context& ctx, const Factory& f);
/// Shows the public catalog to the account again.
base::Error showOrvanePublicCatalog(cli::Context& ctx, const Factory& f);

/// A switch value: "1", "t", "true" are true and "0", "f", "false" false, in any letter case;
/// any other value is the boolean-syntax error quoting the lowered value.
base::Result<bool> ParseSwitch(const std::string& value);

}  // namespace plugin::commands::cmdfilter
