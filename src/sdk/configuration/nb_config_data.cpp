/*
 * Converts the host record to and from JSON, pairing its typed members with a `raw` map of the
 * file's keys.
 */
#include "sdk/configuration/nb_config_data.h"

#include "sdk/configuration/raw_data.h"
#include "sdk/version_type.h"

namespace sdk::configuration {

base::Result<std::string> NBConfigData::Marshal() const {
  return json::Marshal(*this, json::Style{.indent = 2});
}

base::Error NBConfigData::Unmarshal(std::string_view bytes) {
  if (auto err = json::Unmarshal(bytes, *this); !err.ok()) return err;
  auto map = ParseRawObject(bytes);
  if (!map) return map.error();
  // Reached only when both parses succeed, so a failure keeps the previous map.
  raw = std::move(*map);
  return {};
}

void NBConfigData::PrepareSave() {
  // Stamped before encoding, so that `raw` is rebuilt from the new version.
  SDKVersion = kSDKVersion.String();
  raw = RecordToMap(json::Marshal(*this));
}

NBConfigData NewNBConfigData() { return NBConfigData{}; }

}  // namespace sdk::configuration
