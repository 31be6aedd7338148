#include "sdk/plugin/protocol.h"

#include "sdk/i18n/i18n.h"
#include "sdk/i18n/tfunc.h"
#include "sdk/plugin/token_refresher.h"

namespace sdk::plugin {

int StartWithArgs(Plugin& plugin, const std::vector<std::string>& args, std::ostream& out,
                  const base::Environment& env) {
  if (args.size() == 1 && args[0] == "SendMetadata") {
    PluginMetadata metadata = plugin.GetMetadata();
    metadata.SDKVersion = kSDKVersion;
    out << EncodeMetadata(metadata);
    out.flush();
    return 0;
  }
  std::shared_ptr<PluginContext> context =
      InitPluginContext(plugin.Name(), env, NewTokenRefresher());
  sdk::i18n::SetT(sdk::i18n::Tfunc({context->Locale()}));
  return plugin.Run(std::move(context), args);
}

}  // namespace sdk::plugin
