#include "sdk/configuration/raw_data.h"

#include "json/reader.h"
#include "json/writer.h"

namespace sdk::configuration {

base::Result<nlohmann::json> ParseRawObject(std::string_view bytes) {
  json::Reader reader(bytes);
  auto doc = reader.Any();
  if (!doc) return base::Fail(doc.error());
  if (auto err = reader.End(); !err.ok()) return base::Fail(err);
  if (!doc->is_object()) return base::Fail("json: cannot unmarshal a non-object into a map");
  return std::move(*doc);
}

nlohmann::json RecordToMap(const std::string& record_json) {
  auto map = ParseRawObject(record_json);
  return map ? std::move(*map) : nlohmann::json::object();
}

std::string MarshalRaw(const nlohmann::json& raw) {
  std::string out;
  json::Writer writer(out, json::Style{.indent = 2});
  writer.Any(raw);
  return out;
}

base::Error RawData::Unmarshal(std::string_view) {
  return base::Error::New("a raw configuration map is not loaded from a file");
}

}  // namespace sdk::configuration
