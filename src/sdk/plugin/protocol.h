#pragma once
// The host protocol: how a plug-in executable answers the host. "SendMetadata" alone asks for
// the metadata as JSON; anything else is a command line to run with a plug-in context.

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/environment.h"
#include "sdk/plugin/metadata.h"
#include "sdk/plugin/plugin_context.h"

namespace sdk::plugin {

/// What a plug-in implements.
class Plugin {
 public:
  virtual ~Plugin() = default;
  /// The plug-in's registered name. This default takes it from GetMetadata; a plug-in that knows
  /// its name without building its metadata answers directly, so that a command run does not
  /// build the whole command tree just to learn the name.
  virtual std::string Name() { return GetMetadata().Name; }
  /// The plug-in's name, versions, namespaces and commands.
  virtual PluginMetadata GetMetadata() = 0;
  /// Runs one command line; returns the process's exit status. The plug-in sets the kit's
  /// language from the context before it shows anything.
  virtual int Run(std::shared_ptr<PluginContext> context, const std::vector<std::string>& args) = 0;
};

/// Answers the host: writes the metadata JSON for exactly {"SendMetadata"}, otherwise builds the
/// plug-in context over the host configuration that `env` points to (`env` must outlive the
/// run) and runs the plug-in with it. Returns the exit status. Fatal stops outside the
/// plug-in's run propagate to the caller.
int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args, std::ostream& out,
                  const base::Environment& env);

}  // namespace sdk::plugin
