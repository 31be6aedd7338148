/*
 * Parses JSON objects and writes them back, in two forms. The free functions go through an
 * nlohmann::json map, while RawMembers keeps a tree of RawValue nodes that ReadRawValue builds and
 * WriteRawValue prints. Object members in that tree are sorted by key with no key twice; reading
 * sets this up, and Set and Erase depend on it for their binary search and preserve it. Marshal
 * therefore gets its sorted output without sorting anything itself.
 */
#include "sdk/configuration/raw_data.h"

#include <algorithm>

#include "json/reader.h"
#include "json/writer.h"

namespace sdk::configuration {
namespace {

using RawType = json::Reader::Type;

constexpr const char* kRawNotAnObject = "json: cannot unmarshal a non-object into a map";

// Sorts an object's members by key and keeps the last of each key, as a map filled in file
// order would.
void SortRawMembers(std::vector<RawMember>& members) {
  // The sort must be stable: equal keys stay in file order, so the last of a run is the latest.
  // Members b=1, a=2, b=3 become a=2, b=1, b=3; b=1 is then skipped, leaving a=2, b=3.
  std::stable_sort(members.begin(), members.end(),
                   [](const auto& a, const auto& b) { return a.key < b.key; });
  auto out = members.begin();
  for (auto it = members.begin(); it != members.end(); ++it) {
    auto next = std::next(it);
    if (next != members.end() && next->key == it->key) continue;  // a later one wins
    // Until a duplicate has been dropped, `out` equals `it`, and moving a member onto itself could
    // lose its contents.
    if (out != it) *out = std::move(*it);
    ++out;
  }
  members.erase(out, members.end());
}

// Calls itself for each element or member. A nested failure leaves through the callback's error,
// and the partly built tree is dropped.
base::Result<RawValue> ReadRawValue(json::Reader& in) {
  auto type = in.Peek();
  if (!type) return base::Fail(type.error());
  RawValue v;
  v.type = *type;
  base::Error err;
  switch (*type) {
    case RawType::kNull:
      err = in.Null();
      break;
    case RawType::kBool: {
      auto b = in.Bool();
      if (!b) return base::Fail(b.error());
      v.text = *b ? "true" : "false";
      break;
    }
    case RawType::kNumber: {
      auto n = in.NumberText();
      if (!n) return base::Fail(n.error());
      // Kept as text because a double would round it: 9007199254740993 would come back as
      // 9007199254740992.
      v.text = *n;
      break;
    }
    case RawType::kString:
      err = in.String(v.text);
      break;
    case RawType::kArray:
      err = in.Array([&]() -> base::Error {
        auto e = ReadRawValue(in);
        if (!e) return e.error();
        v.children.emplace_back(std::string(), std::move(*e));
        return {};
      });
      break;
    case RawType::kObject:
      err = in.Object([&](const std::string& key) -> base::Error {
        auto e = ReadRawValue(in);
        if (!e) return e.error();
        v.children.emplace_back(key, std::move(*e));
        return {};
      });
      SortRawMembers(v.children);
      break;
  }
  if (!err.ok()) return base::Fail(err);
  return v;
}

// Children go out in stored order, so sorted keys are the tree's duty, not this function's.
void WriteRawValue(const RawValue& v, json::Writer& out) {
  switch (v.type) {
    case RawType::kNull:
      out.Null();
      break;
    case RawType::kBool:
      out.Bool(v.text == "true");
      break;
    case RawType::kNumber:
      out.Number(v.text);
      break;
    case RawType::kString:
      out.String(v.text);
      break;
    case RawType::kArray:
      out.BeginArray();
      for (const auto& [ignored, e] : v.children) WriteRawValue(e, out);
      out.EndArray();
      break;
    case RawType::kObject:
      out.BeginObject();
      for (const auto& [key, e] : v.children) {
        out.Key(key);
        WriteRawValue(e, out);
      }
      out.EndObject();
      break;
  }
}

// The member `key` of an object's sorted members, or where it would go.
auto FindRawMember(std::vector<RawMember>& members, const std::string& key) {
  return std::lower_bound(
      members.begin(), members.end(), key,
      [](const auto& member, const std::string& k) { return member.key < k; });
}

}  // namespace

base::Result<nlohmann::json> ParseRawObject(std::string_view bytes) {
  json::Reader reader(bytes);
  auto doc = reader.Any();
  if (!doc) return base::Fail(doc.error());
  if (auto err = reader.End(); !err.ok()) return base::Fail(err);
  if (!doc->is_object()) return base::Fail(kRawNotAnObject);
  return std::move(*doc);
}

// A text that fails to parse gives an empty map, which the caller cannot tell from the record
// "{}".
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

base::Error RawMembers::Unmarshal(std::string_view bytes) {
  json::Reader reader(bytes);
  auto value = ReadRawValue(reader);
  if (!value) return value.error();
  if (auto err = reader.End(); !err.ok()) return err;
  if (value->type != RawType::kObject) return base::Error::New(kRawNotAnObject);
  // Replaced only after every check has passed, so a failed call leaves the earlier members in
  // place.
  object_ = std::move(*value);
  return {};
}

base::Result<std::string> RawMembers::Marshal() const {
  std::string out;
  json::Writer writer(out, json::Style{.indent = 2});
  WriteRawValue(object_, writer);
  return out;
}

void RawMembers::Set(const std::string& key, const nlohmann::json& value) {
  // Through the text MarshalRaw would write, so a value set here reads as one from a file.
  std::string text;
  // The default style will do, as parsing the text again discards its layout.
  json::Writer(text).Any(value);
  json::Reader reader(text);
  auto parsed = ReadRawValue(reader);
  if (!parsed) return;  // cannot happen: the writer's own output
  auto& members = object_.children;
  auto it = FindRawMember(members, key);
  if (it != members.end() && it->key == key) {
    it->value = std::move(*parsed);
  } else {
    // `it` is the first member with a greater key, so inserting before it keeps the order: "b"
    // goes between "a" and "c".
    members.emplace(it, key, std::move(*parsed));
  }
}

void RawMembers::Erase(const std::string& key) {
  auto& members = object_.children;
  auto it = FindRawMember(members, key);
  // The search also returns a position for an absent key; without the comparison, erasing "b" from
  // "a", "c" would remove "c".
  if (it != members.end() && it->key == key) members.erase(it);
}

}  // namespace sdk::configuration
