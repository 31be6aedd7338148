/*
 * Reads command settings from the stored plug-in configuration and the environment passed in. The
 * endpoint check uses the general lookup, whose override depends on the process-wide behaviour
 * level, so that level must be set first. The time-out reads its variable whatever the level.
 */
#include "plugin/commands/cliutils/config.h"

#include <cctype>
#include <charconv>

#include "json/writer.h"
#include "plugin/commands/behavior/behavior.h"
#include "settings/settings.h"

namespace plugin::commands::cliutils {

bool IsProd(const sdk::plugin::PluginContext& context) {
  std::string endpoint = context.APIEndpoint();
  for (std::string_view host : settings::kStagingHosts) {
    if (endpoint.find(host) != std::string::npos) return false;
  }
  return true;
}

std::string ConfigToEnvVar(std::string_view key) {
  std::string name = "KT_";
  for (char c : key) {
    name += c == '-' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  return name;
}

std::string GetConfigWithDefault(std::string_view key, std::string_view default_value,
                                 const sdk::plugin::PluginConfig& config,
                                 const base::Environment& env) {
  // Below this level the environment is not consulted, so the stored value wins even when the
  // variable is set.
  if (behavior::PluginCommandBehavior() >= behavior::kBehavior10) {
    if (std::optional<std::string> value = env.Lookup(ConfigToEnvVar(key))) return *value;
  }
  auto value = config.Get(std::string(key));
  if (!value) return std::string(default_value);
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  // Integers take this branch too: a stored 5 and 5.0 both give "5".
  if (value->is_number()) {
    auto text = json::FormatDouble(value->get<double>());
    return text;
  }
  std::string out;
  json::Writer(out).Any(*value);
  return out;
}

int64_t GetResourceTimeout(const base::Environment& env) {
  std::optional<std::string> setting = env.Lookup("NIMBRA_KT_TIMEOUT");
  if (!setting) return 30;
  std::string_view text(*setting);
  // from_chars accepts a minus sign but no plus, so "+45" is read as 45.
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  // The whole text must be used up: "45s" stops at the s and gives 30, as does a number too large
  // for 64 bits.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return 30;
  return value;
}

bool IsGlobalEndpoint(sdk::plugin::PluginContext& context, const base::Environment& env,
                      const kintra::EndpointValidator* validator) {
  const kintra::EndpointValidator& v = validator ? *validator : kintra::DefaultValidator();
  return v.IsGlobal(GetConfigWithDefault("api-kt-endpoint", "", context.PluginConfig(), env));
}

}  // namespace plugin::commands::cliutils
