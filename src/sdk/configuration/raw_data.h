#pragma once
// The free-form side of a configuration file: every key the file holds, also those this kit
// does not know, so that a token refresh can write the file back without losing them.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sdk/configuration/persistor.h"

namespace sdk::configuration {

/// Decodes a JSON object into a map of key to value (numbers as doubles).
base::Result<nlohmann::json> ParseRawObject(std::string_view bytes);

/// A record's JSON text turned into a map of key to value, nested records as nested maps.
nlohmann::json RecordToMap(const std::string& record_json);

/// The file text of a map: keys sorted at every level, two-space indent, no final newline.
std::string MarshalRaw(const nlohmann::json& raw);

/// A map stored as it is, for saving a file with every key it held.
class RawData : public DataInterface {
 public:
  /// Wraps `raw`, which must outlive this object.
  explicit RawData(const nlohmann::json& raw) : raw_(raw) {}
  base::Result<std::string> Marshal() const override { return MarshalRaw(raw_); }
  /// Not used for loading; always fails.
  base::Error Unmarshal(std::string_view) override;

 private:
  const nlohmann::json& raw_;
};

}  // namespace sdk::configuration
