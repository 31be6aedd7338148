#pragma once
// `catalog list`: the account's private catalogs as a table or JSON.

#include "base/error.h"
#include "cli/context.h"

namespace plugin::commands::cmdlist {

/// Lists the catalogs.
base::Error commandList(cli::Context& ctx);

/// Whether an --output value asks for JSON (any letter case).
bool IsJSON(std::string_view output);

}  // namespace plugin::commands::cmdlist
