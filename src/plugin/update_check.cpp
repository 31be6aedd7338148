/*
 * Tells the user when a newer plug-in version is available. CheckPluginVersion picks the prod or
 * stage channel and compares the running version with the latest known one. That comes from the
 * plug-in configuration while the last check is recent enough, otherwise from the plug-in
 * repository, whose answer is written back for later runs. A failed lookup yields a default
 * VersionType instead of an error, so the check never reports a failure to the user.
 */
#include "plugin/update_check.h"

#include <chrono>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/commands/cliutils/config.h"
#include "plugin/i18n/i18n.h"
#include "plugin/version.h"
#include "sdk/rest/client.h"
#include "sdk/rest/curl_http_client.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"
#include "settings/settings.h"

namespace plugin {
namespace {

// Six hours (6 * 3600). An age of 21599 seconds still uses the cached version; 21600 triggers a
// lookup.
constexpr int64_t kThresholdSeconds = 21600;

// One release in the repository list.
struct Release {
  std::string version;
  base::Timestamp updated;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("version", &Release::version),
                           json::M("updated", &Release::updated));
  }
};

// Configuration names for one channel; separate sets keep a stage result from being taken for a
// prod one.
struct Keys {
  const char* version;
  const char* checked;
  const char* informed;
};

std::string RepositoryAddress(const base::Environment& env, bool staging) {
  // The override replaces only the base address and wins over both channels; the list path is
  // appended in every case.
  std::string base = env.Get(settings::kPluginRepositoryOverrideEnv);
  if (base.empty()) {
    base = staging ? settings::kPluginRepositoryStage : settings::kPluginRepositoryProd;
  }
  return base + std::string(settings::kPluginListPath);
}

// Writes the configuration only once a version has been read and parsed. On any earlier return the
// old entries stay, so an outdated cache leads to another lookup on the next call.
sdk::VersionType Lookup(sdk::plugin::PluginContext& context, const base::Environment& env,
                        const base::Clock& clock, const Keys& keys, bool staging) {
  auto& trace = sdk::trace::Logger();
  sdk::rest::DefaultHTTPClient().SetTimeLimit(std::chrono::seconds(3));
  std::string address = RepositoryAddress(env, staging);
  trace.Printf("calling plugin list endpoint: %s", address.c_str());

  json::List<Release> releases;
  sdk::rest::JSONSink<json::List<Release>> sink(releases);
  sdk::rest::Client client;
  auto response = client.Do(sdk::rest::Request(address), &sink, nullptr);
  // Also guards the back() call below, which needs at least one release.
  if (!response || releases.empty()) return {};
  trace.Printf("located zc versions: %s", json::Marshal(releases).c_str());
  // Takes the last list entry as the latest, relying on the repository's order; neither the
  // versions nor the `updated` times are compared.
  const std::string& text = releases.back().version;
  auto version = getVersion(text);
  if (!version) return {};
  auto& config = context.PluginConfig();
  config.Set(keys.version, text);
  // Local time is written with its offset, so parsing it back gives the same instant and the age
  // does not depend on the time zone.
  config.Set(keys.checked, base::Timestamp::FromUnix(clock.now()).Local().RFC3339Seconds());
  config.Set(keys.informed, "");
  return *version;
}

}  // namespace

sdk::VersionType getLatestPluginVersion(sdk::plugin::PluginContext& context,
                                        const base::Environment& env, const base::Clock& clock,
                                        bool staging) {
  const Keys keys = staging ? Keys{"latest-stage-version", "latest-stage-version-checked",
                                   "latest-stage-version-informed"}
                            : Keys{"latest-prod-version", "latest-prod-version-checked",
                                   "latest-prod-version-informed"};
  auto& trace = sdk::trace::Logger();
  auto& config = context.PluginConfig();
  std::string cached = commands::cliutils::GetConfigWithDefault(keys.version, "", config, env);
  std::string checked = commands::cliutils::GetConfigWithDefault(keys.checked, "", config, env);

  sdk::VersionType result;
  bool from_cache = false;
  // Both entries are needed: a version without its check time has no known age and is looked up
  // again.
  if (!cached.empty() && !checked.empty()) {
    trace.Printf("Located cached latest version: %s @ %s", cached.c_str(), checked.c_str());
    if (auto when = base::Timestamp::ParseRFC3339(checked)) {
      int64_t elapsed = clock.now() - when->Unix();
      trace.Printf("Last cache check %lld.  Threshold is %lld", static_cast<long long>(elapsed),
                   static_cast<long long>(kThresholdSeconds));
      if (elapsed < kThresholdSeconds) {
        trace.Printf("Cache is still valid, returning value: %s", cached.c_str());
        // A cached text that does not parse leaves from_cache false, so the lookup below runs
        // despite the recent check.
        if (auto version = getVersion(cached)) {
          result = *version;
          from_cache = true;
        }
      }
    }
  }
  if (!from_cache) result = Lookup(context, env, clock, keys, staging);
  trace.Printf("latest %s version is %s", staging ? "stage" : "prod", result.Dotted().c_str());
  return result;
}

void CheckPluginVersion(sdk::plugin::PluginContext& context, sdk::terminal::UI& ui,
                        const base::Environment& env, const base::Clock& clock) {
  bool prod = commands::cliutils::IsProd(context);
  sdk::VersionType current = mustGetVersion();
  sdk::VersionType latest = getLatestPluginVersion(context, env, clock, !prod);
  // Equal versions stay silent too, and so does a running build newer than the repository's
  // latest.
  if (current >= latest) return;
  // The stage command names its repository, so the update comes from the same channel that was
  // checked.
  std::string command =
      prod ? "skyctl plugin update kintra" : "skyctl plugin update kintra -r stage";
  ui.Say("\n" +
         plugin::i18n::T("Plugin version {{.Version}} is now available. To update run: "
                         "{{.Command}}",
                         {{"Version", sdk::terminal::EntityNameColor(latest.Dotted())},
                          {"Command", sdk::terminal::CommandColor(command)}}) +
         "\n");
}

}  // namespace plugin
