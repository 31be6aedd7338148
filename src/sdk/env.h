#pragma once
// Environment variables that the host and its plug-ins share. Each setting has a current name
// and an older one; the first name whose value is non-empty wins.

#include <string>
#include <vector>

#include "base/environment.h"
#include "base/error.h"

namespace sdk {

/// One setting read from the environment under one or more names, in order of precedence.
class Env {
 public:
  /// A setting known under `names`, the preferred name first.
  explicit Env(std::vector<std::string> names) : names_(std::move(names)) {}

  /// The value of the first name whose value is non-empty in `env`; "" when none is.
  std::string Get(const base::Environment& env) const;
  /// Sets every name to `value` in `env`, stopping at (and returning) the first failure.
  base::Error Set(base::Environment& env, const std::string& value) const;
  /// The names, preferred first.
  const std::vector<std::string>& Names() const { return names_; }

 private:
  std::vector<std::string> names_;
};

/// Trace setting: "true", "false" or a file path.
const Env& EnvTrace();
/// Colour setting: "true" forces colour on, "false" switches it off.
const Env& EnvColor();
/// Version-check switch of the host.
const Env& EnvVersionCheck();
/// Usage-statistics switch of the host.
const Env& EnvAnalytics();
/// HTTP time-out of the host.
const Env& EnvHTTPTimeout();
/// API key used by the host's login.
const Env& EnvAPIKey();
/// Home directory under which the configuration directory is sought.
const Env& EnvHome();
/// The configuration directory itself (one name only).
const Env& EnvConfigHome();
/// The host CLI's command name, as the host sets it for the plug-in.
const Env& EnvCLI();
/// The command namespace under which the host started the plug-in.
const Env& EnvPluginNamespace();

}  // namespace sdk
