#pragma once
// Settings a command reads: the production test, plug-in configuration values with environment
// overrides, and the HTTP time-out.

#include <cstdint>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "plugin/commands/kintra/validator.h"
#include "sdk/plugin/plugin_config.h"
#include "sdk/plugin/plugin_context.h"

namespace plugin::commands::cliutils {

/// False when the host's API endpoint names a staging host.
bool IsProd(const sdk::plugin::PluginContext& context);

/// "KT_" + the key upper-cased with "-" turned into "_" ("api-kt-endpoint" -> KT_API_KT_ENDPOINT).
std::string ConfigToEnvVar(std::string_view key);

/// From behaviour "1.0" on, the variable of `env` named after the key when it is set (even
/// empty); else the stored value as text; else `default_value`.
std::string GetConfigWithDefault(std::string_view key, std::string_view default_value,
                                 const sdk::plugin::PluginConfig& config,
                                 const base::Environment& env);

/// NIMBRA_KT_TIMEOUT of `env` as a whole number of seconds; 30 when unset or not a number.
int64_t GetResourceTimeout(const base::Environment& env);

/// Whether the configured "api-kt-endpoint" is one of the global deployments (a null validator
/// means the default one).
bool IsGlobalEndpoint(sdk::plugin::PluginContext& context, const base::Environment& env,
                      const kintra::EndpointValidator* validator);

}  // namespace plugin::commands::cliutils
