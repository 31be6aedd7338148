/*
 * Builds a plug-in's view of its host from the host configuration, environment overrides and the
 * plug-in's directory. InitPluginContext opens the configuration and hands it to
 * createPluginContext, which makes a context that owns it. Settings with an override are looked up
 * in the environment first and fall back to the configuration when the override is empty. Both
 * token refreshes follow one path: check the preconditions, call the shared refresher, write the
 * new pair back, and return the authorization value, so later reads of the configuration use the
 * new login.
 */
#include "sdk/plugin/plugin_context.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "sdk/configuration/config_helpers.h"
#include "sdk/configuration/repository.h"
#include "sdk/env.h"

namespace sdk::plugin {
namespace {

// Overrides the IAM address of the host configuration when set.
constexpr const char* kIAMEndpointEnv = "IAM_ENDPOINT";
// Host configurations saved by kits from this version on hold the cloud API endpoint.
constexpr std::string_view kFirstSDKWithAPIEndpoint = "0.1.1";

constexpr const char* kNoRefresher = "token refresh is not available";

std::string Authorization(const RefreshedToken& token) {
  return token.TokenType + " " + token.AccessToken;
}

// The parts are views into the caller's text, which must outlive them. Empty parts are kept, so
// "1..2" gives three parts and an empty text gives one.
std::vector<std::string_view> SplitDots(std::string_view s) {
  std::vector<std::string_view> parts;
  for (std::size_t dot; (dot = s.find('.')) != std::string_view::npos;) {
    parts.push_back(s.substr(0, dot));
    s.remove_prefix(dot + 1);
  }
  parts.push_back(s);
  return parts;
}

// A decimal integer with an optional sign; 0 when the text is anything else.
int64_t DecimalOrZero(std::string_view s) {
  // std::from_chars accepts a minus but no plus, so a leading plus is dropped here. "+-5" keeps
  // its plus and therefore yields 0 rather than -5.
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  int64_t value = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
  // The whole part must be consumed: "1-rc" stops after the 1 and counts as 0, as does a number
  // too large for 64 bits.
  if (ec != std::errc() || ptr != s.data() + s.size()) return 0;
  return value;
}

}  // namespace

base::Result<std::string> cfConfigWrapper::RefreshUAAToken() {
  if (!cf_.HasAPIEndpoint()) return base::Fail("CloudFoundry API endpoint is not set");
  if (!refresher_) return base::Fail(kNoRefresher);
  auto token = refresher_->RefreshUAA(cf_.AuthenticationEndpoint(), cf_.UAARefreshToken());
  // Returning before the setters leaves the stored token pair as it was when the refresh fails.
  if (!token) return base::Fail(token.error());
  std::string value = Authorization(*token);
  cf_.SetUAAToken(value);
  cf_.SetUAARefreshToken(token->RefreshToken);
  return value;
}

// The initializers read members, not the moved-from parameters, so config_ and refresher_ must
// stay declared before cf_. `config` must not be null, because it is dereferenced here.
pluginContext::pluginContext(std::string plugin_path,
                             std::unique_ptr<configuration::ReadWriter> config,
                             std::shared_ptr<TokenRefresher> refresher,
                             const base::Environment& env)
    : plugin_path_(std::move(plugin_path)),
      config_(std::move(config)),
      plugin_config_(std::make_unique<pluginConfig>(
          (std::filesystem::path(plugin_path_) / "config.json").string())),
      refresher_(std::move(refresher)),
      cf_(config_->CFConfig(), refresher_),
      env_(env) {}

std::string pluginContext::APIEndpoint() const {
  // An empty version compares as 0 and so takes the Cloud Foundry branch, as "0.1.0" does.
  if (compareVersion(config_->SDKVersion(), kFirstSDKWithAPIEndpoint) >= 0) {
    return config_->APIEndpoint();
  }
  return config_->CFConfig().APIEndpoint();
}

std::string pluginContext::CLIName() const { return EnvCLI().Get(env_); }

std::string pluginContext::ColorEnabled() const {
  std::string color = EnvColor().Get(env_);
  return color.empty() ? config_->ColorEnabled() : color;
}

std::string pluginContext::CommandNamespace() const { return EnvPluginNamespace().Get(env_); }

base::Result<std::string> pluginContext::RefreshIAMToken() {
  // The override applies to this refresh only; IAMEndpoint() still returns the configured address.
  std::string endpoint = env_.Get(kIAMEndpointEnv);
  if (endpoint.empty()) endpoint = config_->IAMEndpoint();
  if (endpoint.empty()) return base::Fail("IAM endpoint is not set");
  if (!refresher_) return base::Fail(kNoRefresher);
  auto token = refresher_->RefreshIAM(endpoint, config_->IAMRefreshToken());
  if (!token) return base::Fail(token.error());
  std::string value = Authorization(*token);
  config_->SetIAMToken(value);
  config_->SetIAMRefreshToken(token->RefreshToken);
  return value;
}

std::string pluginContext::Trace() const {
  std::string trace = EnvTrace().Get(env_);
  return trace.empty() ? config_->Trace() : trace;
}

std::unique_ptr<pluginContext> createPluginContext(
    const std::string& plugin_path, std::unique_ptr<configuration::ReadWriter> config,
    const base::Environment& env, std::shared_ptr<TokenRefresher> refresher) {
  return std::make_unique<pluginContext>(plugin_path, std::move(config), std::move(refresher), env);
}

std::unique_ptr<PluginContext> InitPluginContext(const std::string& name,
                                                 const base::Environment& env,
                                                 std::shared_ptr<TokenRefresher> refresher) {
  // The handler throws, so a configuration error reaches the caller as an exception, not as a null
  // context.
  auto config = configuration::NewCoreConfig(env, [](const base::Error& err) {
    throw base::FatalError("configuration error: " + err.message());
  });
  return createPluginContext(configuration::PluginDir(env, name), std::move(config), env,
                             std::move(refresher));
}

int compareVersion(std::string_view left, std::string_view right) {
  auto l = SplitDots(left);
  auto r = SplitDots(right);
  // Running to the longer length makes missing parts 0: "0.1" equals "0.1.0" but is below "0.1.1".
  // Parts compare as numbers, so "0.10" is above "0.9".
  for (std::size_t i = 0; i < std::max(l.size(), r.size()); ++i) {
    int64_t a = i < l.size() ? DecimalOrZero(l[i]) : 0;
    int64_t b = i < r.size() ? DecimalOrZero(r[i]) : 0;
    if (a > b) return 1;
    if (a < b) return -1;
  }
  return 0;
}

}  // namespace sdk::plugin
