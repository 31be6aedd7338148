#pragma once
// The free-form side of a configuration file: every key the file holds, also those this kit
// does not know, so that a token refresh can write the file back without losing them.

#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "json/reader.h"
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

struct RawMember;

/// A JSON value as read, its numbers kept as their literal text.
struct RawValue {
  json::Reader::Type type = json::Reader::Type::kNull;
  /// A string's text, a number's literal, "true" or "false".
  std::string text;
  /// An object's members sorted by key, each key once; or an array's elements (empty keys).
  /// (A struct of its own rather than a std::pair, which clang cannot instantiate for a type
  /// that holds it.)
  std::vector<RawMember> children;
};

/// One member of an object, or an element of an array (empty key).
struct RawMember {
  std::string key;
  RawValue value;
};

/// A configuration file's members as the file holds them right now, for a save that changes
/// only some of them: the others come out as they went in, numbers digit for digit (no trip
/// through a double). Written the way MarshalRaw writes a map.
class RawMembers : public DataInterface {
 public:
  /// An object without members.
  RawMembers() { object_.type = json::Reader::Type::kObject; }
  /// Replaces the members with those of the JSON object `bytes` (a later duplicate key wins);
  /// an error when `bytes` is not one JSON object.
  base::Error Unmarshal(std::string_view bytes) override;
  /// Keys sorted at every level, two-space indent, <, > and & escaped, no final newline.
  base::Result<std::string> Marshal() const override;
  /// Sets member `key` to `value`, written as MarshalRaw writes it.
  void Set(const std::string& key, const nlohmann::json& value);
  /// Removes member `key`, when there is one.
  void Erase(const std::string& key);
  /// Removes every member.
  void Clear() { object_.children.clear(); }

 private:
  RawValue object_;
};

}  // namespace sdk::configuration
