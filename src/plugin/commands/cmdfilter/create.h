#pragma once
// `catalog filter create`: a visibility filter built from the flags, replacing the filter the
// scope points at.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdfilter {

/// Checks every value, then stores the new filter and says OK.
base::Error filterCreate(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdfilter
