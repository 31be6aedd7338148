/*
 * Answers a metadata query without building a plug-in context or refresher; other arguments reach
 * Run unchanged.
 */
#include "sdk/plugin/protocol.h"

#include "sdk/plugin/token_refresher.h"

namespace sdk::plugin {

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args, std::ostream& out,
                  const base::Environment& env) {
  // With a second argument, as in {"SendMetadata", "x"}, the size is 2 and Run gets both.
  if (args.size() == 1 && args[0] == "SendMetadata") {
    PluginMetadata metadata = plugin.GetMetadata();
    metadata.SDKVersion = kSDKVersion;
    out << EncodeMetadata(metadata);
    out.flush();
    return 0;
  }
  return plugin.Run(InitPluginContext(plugin.Name(), env, NewTokenRefresher()), args);
}

}  // namespace sdk::plugin
