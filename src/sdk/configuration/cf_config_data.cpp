/*
 * Converts the Cloud Foundry record to and from JSON, refreshing the untyped `raw` map beside the
 * typed members on reading and in PrepareSave.
 */
#include "sdk/configuration/cf_config_data.h"

#include "sdk/configuration/raw_data.h"
#include "settings/settings.h"

namespace sdk::configuration {

base::Result<std::string> CFConfigData::Marshal() const {
  CFConfigData copy = *this;
  copy.ConfigVersion = kCFConfigVersion;
  return json::Marshal(copy, json::Style{.indent = 2});
}

base::Error CFConfigData::Unmarshal(std::string_view bytes) {
  if (auto err = json::Unmarshal(bytes, *this); !err.ok()) return err;
  auto map = ParseRawObject(bytes);
  if (!map) return map.error();
  raw = std::move(*map);
  // Comes last so that the reset clears `raw` too: a file with version 2 yields an empty record
  // and success, not an error.
  if (ConfigVersion != kCFConfigVersion) *this = CFConfigData{};
  return {};
}

void CFConfigData::PrepareSave() {
  // Set before encoding, so that `raw` is rebuilt from version 3.
  ConfigVersion = kCFConfigVersion;
  raw = RecordToMap(json::Marshal(*this));
}

CFConfigData NewCFConfigData() {
  CFConfigData data;
  data.UAAOAuthClient = "cf";
  return data;
}

PluginRepo CFCommunityRepo() {
  return PluginRepo{"CF-Community", std::string(settings::kCFCommunityRepository)};
}

}  // namespace sdk::configuration
