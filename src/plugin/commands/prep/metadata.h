#pragma once
// The command tree flattened into the host's metadata records: namespaces and commands.

#include <string>
#include <vector>

#include "cli/command.h"
#include "sdk/plugin/metadata.h"

namespace plugin::commands::prep {

/// Namespaces and commands for the host.
struct Definition {
  json::List<sdk::plugin::Namespace> namespaces;
  json::List<sdk::plugin::Command> commands;
};

/// One leaf command as the host sees it, in namespace `path`.
sdk::plugin::Command convertToPluginCommand(const std::string& path, cli::Command& command);

/// The whole tree as the host sees it (the root namespace "catalog" comes last).
Definition GetPluginCommandDefinition(std::vector<cli::Command> commands);

}  // namespace plugin::commands::prep
