/*
 * Resolves settings that go by several environment variable names, through the base::Environment
 * the caller passes in. The accessors at the end hand out shared name lists; Get walks such a list
 * in order, while Set writes the whole list so that readers of either name see the same value.
 */
#include "sdk/env.h"

#include <cerrno>
#include <cstring>

namespace sdk {

std::string Env::Get(const base::Environment& env) const {
  for (const auto& name : names_) {
    std::optional<std::string> value = env.Lookup(name);
    // A variable set to the empty string counts as unset: with SKYCTL_TRACE="" and
    // NIMBRA_TRACE="true" the result is "true".
    if (value && !value->empty()) return *value;
  }
  return "";
}

base::Error Env::Set(base::Environment& env, const std::string& value) const {
  for (const auto& name : names_) {
    if (!env.Set(name, value)) {
      // Names set before the failing one keep the new value; nothing is rolled back.
      return base::Error::New("setenv " + name + ": " + std::strerror(errno));
    }
  }
  return {};
}

// Each record is made on first use and never changes afterwards.

const Env& EnvTrace() {
  static const Env env({"SKYCTL_TRACE", "NIMBRA_TRACE"});
  return env;
}

const Env& EnvColor() {
  static const Env env({"SKYCTL_COLOR", "NIMBRA_COLOR"});
  return env;
}

const Env& EnvVersionCheck() {
  static const Env env({"SKYCTL_VERSION_CHECK", "NIMBRA_VERSION_CHECK"});
  return env;
}

const Env& EnvAnalytics() {
  static const Env env({"SKYCTL_ANALYTICS", "NIMBRA_ANALYTICS"});
  return env;
}

const Env& EnvHTTPTimeout() {
  static const Env env({"SKYCTL_HTTP_TIMEOUT", "NIMBRA_HTTP_TIMEOUT"});
  return env;
}

const Env& EnvAPIKey() {
  static const Env env({"SKYCTL_API_KEY", "NIMBRA_API_KEY"});
  return env;
}

const Env& EnvHome() {
  static const Env env({"SKYCTL_HOME", "NIMBRA_HOME"});
  return env;
}

const Env& EnvConfigHome() {
  // With one name there is no fallback.
  static const Env env({"SKYCTL_CONFIG_HOME"});
  return env;
}

const Env& EnvCLI() {
  static const Env env({"SKYCTL_CLI", "NIMBRA_CLI"});
  return env;
}

const Env& EnvPluginNamespace() {
  static const Env env({"SKYCTL_PLUGIN_NAMESPACE", "NIMBRA_PLUGIN_NAMESPACE"});
  return env;
}

}  // namespace sdk
