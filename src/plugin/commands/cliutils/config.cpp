#include "plugin/commands/cliutils/config.h"

#include <cctype>
#include <charconv>
#include <cstdlib>

#include "json/writer.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/cliutils/runner.h"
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
                                 const sdk::plugin::PluginConfig& config) {
  if (behavior::PluginCommandBehavior() >= behavior::kBehavior10) {
    if (const char* env = std::getenv(ConfigToEnvVar(key).c_str())) return env;
  }
  auto value = config.Get(std::string(key));
  if (!value) return std::string(default_value);
  if (value->is_string()) return value->get<std::string>();
  if (value->is_boolean()) return value->get<bool>() ? "true" : "false";
  if (value->is_number()) {
    auto text = json::FormatDouble(value->get<double>());
    return text;
  }
  std::string out;
  json::Writer(out).Any(*value);
  return out;
}

int64_t GetResourceTimeout() {
  const char* env = std::getenv("NIMBRA_KT_TIMEOUT");
  if (env == nullptr) return 30;
  std::string_view text(env);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  int64_t value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (r.ec != std::errc() || r.ptr != text.data() + text.size() || text.empty()) return 30;
  return value;
}

bool IsGlobalEndpoint(const cli::Context& ctx, const kintra::EndpointValidator* validator) {
  const kintra::EndpointValidator& v = validator ? *validator : kintra::DefaultValidator();
  std::string endpoint =
      GetConfigWithDefault("api-kt-endpoint", "", GetPluginContext(ctx).PluginConfig());
  return v.IsGlobal(endpoint);
}

}  // namespace plugin::commands::cliutils
