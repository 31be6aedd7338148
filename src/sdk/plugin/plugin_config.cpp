/*
 * Keeps a plug-in's settings as a JSON object in memory, backed by a file. The first access loads
 * the file through LoadOnce; after that reads come from data_. Typed getters share one path: Get
 * copies the value, Convert applies a converter such as ToInt, and the result is a value plus an
 * error that is set only for a wrong type. Set and Erase change data_, note the change in unsaved_
 * and call SaveLocked, which applies those notes to the file's current content. Readers take mu_
 * shared and writers take it exclusively.
 */
#include "sdk/plugin/plugin_config.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string_view>

#include "base/strings.h"
#include "sdk/configuration/raw_data.h"
#include "sdk/i18n/i18n.h"

namespace sdk::plugin {
namespace {

// Not `json`: that is the project's JSON namespace, which unity batches make visible here.
using Json = nlohmann::json;

// The store's data map as a persistor sees it: a JSON object, merged into on loading.
class MapData : public configuration::DataInterface {
 public:
  // Holds only a reference, so a load writes straight into the caller's map, which must outlive
  // this object.
  explicit MapData(Json& map) : map_(map) {}
  base::Result<std::string> Marshal() const override { return configuration::MarshalRaw(map_); }
  base::Error Unmarshal(std::string_view bytes) override {
    auto decoded = configuration::ParseRawObject(bytes);
    if (!decoded) return decoded.error();
    // Merging goes by top-level key: a nested object is replaced as a whole, and keys absent from
    // the bytes keep their value. A failed parse has returned before this point, with the map
    // untouched.
    for (auto& [key, value] : decoded->items()) map_[key] = std::move(value);
    return {};
  }

 private:
  Json& map_;
};

// The type name a stored value is reported with in type errors.
std::string TypeName(const Json& v) {
  switch (v.type()) {
    case Json::value_t::string:
      return "string";
    case Json::value_t::boolean:
      return "bool";
    case Json::value_t::number_float:
      return "float64";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
      return "int";
    case Json::value_t::array:
      return "[]interface {}";
    case Json::value_t::object:
      return "map[string]interface {}";
    default:
      return "<nil>";
  }
}

std::optional<bool> ToBool(const Json& v) {
  if (v.is_boolean()) return v.get<bool>();
  // Numbers do not convert: the text "1" is true, but the number 1 is a type error.
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  if (s == "1" || s == "t" || s == "T" || s == "TRUE" || s == "true" || s == "True") return true;
  if (s == "0" || s == "f" || s == "F" || s == "FALSE" || s == "false" || s == "False") {
    return false;
  }
  return std::nullopt;
}

// A 64-bit float text: optional sign, decimal digits with fraction and exponent, or inf/nan.
std::optional<double> ParseFloat(std::string_view s) {
  // The plus is dropped from "+1.5", but "+-1" keeps it, so that it is not turned into a valid
  // "-1".
  if (s.size() > 1 && s.front() == '+' && s[1] != '-') s.remove_prefix(1);
  return base::ParseDouble(s);
}

std::optional<double> ToFloat(const Json& v) {
  if (v.is_number()) return v.get<double>();
  if (v.is_string()) return ParseFloat(v.get_ref<const std::string&>());
  return std::nullopt;
}

// The 32-bit limits are held in 64 bits so that comparisons, and negating the minimum, cannot
// overflow.
constexpr int64_t kIntMin = std::numeric_limits<int32_t>::min();
constexpr int64_t kIntMax = std::numeric_limits<int32_t>::max();

// An integer text with an optional sign and a base prefix: "0x" hexadecimal, "0o" or a bare
// leading "0" octal, "0b" binary, otherwise decimal; it must fit in 32 bits.
std::optional<int32_t> ParseInt(std::string_view s) {
  bool negative = false;
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) {
    negative = s.front() == '-';
    s.remove_prefix(1);
  }
  if (s.empty()) return std::nullopt;
  int base = 10;
  if (s.front() == '0') {
    // Setting bit 0x20 makes the letter lower case, so "0X1F" works too. A prefix needs a digit
    // after it: "0x" alone is handled as octal and fails at the "x".
    char p = s.size() >= 3 ? static_cast<char>(s[1] | 0x20) : '\0';
    if (p == 'x' || p == 'o' || p == 'b') {
      base = p == 'x' ? 16 : (p == 'o' ? 8 : 2);
      s.remove_prefix(2);
    } else {
      // "010" is 8, and "08" fails because 8 is no octal digit. A lone "0" has nothing left after
      // the prefix and is answered directly.
      base = 8;
      s.remove_prefix(1);
      if (s.empty()) return 0;
    }
  }
  // An unsigned target makes from_chars refuse a second sign, as in "--5" or "0x-5".
  uint64_t magnitude = 0;
  auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), magnitude, base);
  if (ec != std::errc() || ptr != s.data() + s.size()) return std::nullopt;
  // The negative range reaches one further: "-2147483648" is accepted, "2147483648" is not.
  if (negative ? magnitude > static_cast<uint64_t>(-kIntMin) : magnitude > kIntMax) {
    return std::nullopt;
  }
  int64_t value = negative ? -static_cast<int64_t>(magnitude) : static_cast<int64_t>(magnitude);
  return static_cast<int32_t>(value);
}

std::optional<int32_t> ToInt(const Json& v) {
  // The JSON library also reports unsigned numbers as integers, so this test has to come first;
  // read as int64_t, a value above that type's range would come out wrong.
  if (v.is_number_unsigned()) {
    auto u = v.get<uint64_t>();
    if (u > static_cast<uint64_t>(kIntMax)) return std::nullopt;
    return static_cast<int32_t>(u);
  }
  if (v.is_number_integer()) {
    auto i = v.get<int64_t>();
    if (i < kIntMin || i > kIntMax) return std::nullopt;
    return static_cast<int32_t>(i);
  }
  if (v.is_number_float()) {
    // Fractions are cut towards zero before the range check: 3.9 gives 3 and -3.9 gives -3. The
    // negated condition also turns away NaN, for which both comparisons are false.
    double t = std::trunc(v.get<double>());
    if (!(t >= static_cast<double>(kIntMin) && t <= static_cast<double>(kIntMax))) {
      return std::nullopt;
    }
    return static_cast<int32_t>(t);
  }
  if (v.is_string()) return ParseInt(v.get_ref<const std::string&>());
  return std::nullopt;
}

// A double in plain decimal notation with the fewest digits that read back exactly.
std::string PlainDecimal(double d) {
  // Fixed notation is longest for doubles near the smallest magnitude, at fewer than 350
  // characters, so the buffer suffices and the result is not checked.
  char buf[512];
  auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::optional<std::string> ToText(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "true" : "false";
  // Unsigned goes first for the same reason as in ToInt. Null, arrays and objects have no text
  // form and reach the end.
  if (v.is_number_unsigned()) return std::to_string(v.get<uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<int64_t>());
  if (v.is_number_float()) return PlainDecimal(v.get<double>());
  return std::nullopt;
}

// Converts every element of a list with `convert`; nullopt when one does not convert.
template <class T, class F>
std::optional<std::vector<T>> ToList(const Json& v, F convert) {
  if (!v.is_array()) return std::nullopt;
  std::vector<T> out;
  for (const auto& e : v) {
    auto c = convert(e);
    // One bad element fails the whole list: ["1", "x"] read as integers gives no list, not a
    // shorter one. An empty array gives an empty list.
    if (!c) return std::nullopt;
    out.push_back(std::move(*c));
  }
  return out;
}

// The typed-getter pattern: absent gives the default; a value that does not convert gives the
// default and a type error.
template <class T, class F>
Typed<T> Convert(const std::optional<Json>& v, const std::string& key, T def, const char* expected,
                 F convert) {
  // Get reports a stored null as absent, so null gives the default without an error, while a null
  // inside a list is an element that does not convert.
  if (!v) return {std::move(def), {}};
  std::optional<T> out = convert(*v);
  if (out) return {std::move(*out), {}};
  return {std::move(def), base::Error::Make<PluginConfigInvalidTypeError>(key, expected, *v)};
}

}  // namespace

std::string PluginConfigInvalidTypeError::Message() const {
  // The message names the type of the stored value, not the value itself.
  return "plugin config: invalid type of value for key '" + Key + "', expected type " +
         ExpectedType + ", but got " + TypeName(Value);
}

pluginConfig::pluginConfig(const std::string& path)
    : persistor_(path, configuration::BadFilePolicy::kRecreate) {}

void pluginConfig::LoadOnce() const {
  // Callers hold mu_ already. Get holds it only shared, so when several first reads meet, it is
  // once_ that keeps the filling of data_ to one of them. A failed load throws, which means that
  // Set and Erase can throw besides returning an error.
  once_.Run([this] {
    MapData data(data_);
    if (auto err = persistor_.Load(data); !err.ok()) throw base::FatalError(err.message());
  });
}

base::Error pluginConfig::SaveLocked() {
  // The file as it is now, with this process's unsaved changes on top.
  configuration::RawMembers current;
  auto err = persistor_.Update(MapData(data_), current, [&] {
    // The caller holds mu_ exclusively. Only changed keys are applied: if another process has
    // written "b" and this one sets "a", the file ends up with both. An empty optional marks a key
    // to be removed.
    for (const auto& [key, value] : unsaved_) {
      if (value) {
        current.Set(key, *value);
      } else {
        current.Erase(key);
      }
    }
  });
  if (!err.ok()) {
    return base::Error::New(i18n::T("Unable to save plugin config: ") + err.message());
  }
  // Cleared only after a successful save. After a failure the changes stay noted and go out with
  // the next Set or Erase, and reads in this process already see them in data_.
  unsaved_.clear();
  return {};
}

base::Error pluginConfig::Erase(const std::string& key) {
  std::unique_lock lock(mu_);
  LoadOnce();
  data_.erase(key);
  // Noted even when data_ lacks the key, since the file may have gained it after it was loaded
  // here.
  unsaved_[key] = std::nullopt;
  return SaveLocked();
}

bool pluginConfig::Exists(const std::string& key) const { return Get(key).has_value(); }

std::optional<Json> pluginConfig::Get(const std::string& key) const {
  std::shared_lock lock(mu_);
  LoadOnce();
  auto it = data_.find(key);
  if (it == data_.end() || it->is_null()) return std::nullopt;
  // Returns a copy, because the lock ends with this call and a writer may then change data_.
  return *it;
}

Typed<bool> pluginConfig::GetBool(const std::string& key) const {
  return GetBoolWithDefault(key, false);
}

Typed<bool> pluginConfig::GetBoolWithDefault(const std::string& key, bool def) const {
  // On a type error the result carries `def` along with the error, so the value is usable either
  // way.
  return Convert(Get(key), key, def, "bool", ToBool);
}

Typed<double> pluginConfig::GetFloat(const std::string& key) const {
  return GetFloatWithDefault(key, 0);
}

Typed<std::vector<double>> pluginConfig::GetFloatSlice(const std::string& key) const {
  return Convert(Get(key), key, std::vector<double>{}, "[]float64",
                 [](const Json& v) { return ToList<double>(v, ToFloat); });
}

Typed<double> pluginConfig::GetFloatWithDefault(const std::string& key, double def) const {
  return Convert(Get(key), key, def, "float", ToFloat);
}

Typed<int32_t> pluginConfig::GetInt(const std::string& key) const {
  return GetIntWithDefault(key, 0);
}

Typed<std::vector<int32_t>> pluginConfig::GetIntSlice(const std::string& key) const {
  return Convert(Get(key), key, std::vector<int32_t>{}, "[]int",
                 [](const Json& v) { return ToList<int32_t>(v, ToInt); });
}

Typed<int32_t> pluginConfig::GetIntWithDefault(const std::string& key, int32_t def) const {
  return Convert(Get(key), key, def, "int", ToInt);
}

Typed<std::string> pluginConfig::GetString(const std::string& key) const {
  return GetStringWithDefault(key, "");
}

Typed<std::map<std::string, Json>> pluginConfig::GetStringMap(const std::string& key) const {
  using Map = std::map<std::string, Json>;
  return Convert(Get(key), key, Map{}, "map[string]interface{}",
                 [](const Json& v) -> std::optional<Map> {
                   if (!v.is_object()) return std::nullopt;
                   // The values stay JSON as stored, so nested objects and nulls are allowed here.
                   return v.get<Map>();
                 });
}

Typed<std::map<std::string, std::string>> pluginConfig::GetStringMapString(
    const std::string& key) const {
  using Map = std::map<std::string, std::string>;
  return Convert(Get(key), key, Map{}, "map[string]string",
                 [](const Json& v) -> std::optional<Map> {
                   if (!v.is_object()) return std::nullopt;
                   Map out;
                   for (const auto& [k, e] : v.items()) {
                     auto text = ToText(e);
                     // One value without a text form fails the whole map: {"a": 1, "b": true}
                     // gives "1" and "true", but {"a": null} gives an empty map and a type error.
                     if (!text) return std::nullopt;
                     out.emplace(k, std::move(*text));
                   }
                   return out;
                 });
}

Typed<std::vector<std::string>> pluginConfig::GetStringSlice(const std::string& key) const {
  return Convert(Get(key), key, std::vector<std::string>{}, "[]string",
                 [](const Json& v) { return ToList<std::string>(v, ToText); });
}

Typed<std::string> pluginConfig::GetStringWithDefault(const std::string& key,
                                                      const std::string& def) const {
  // Numbers and booleans are accepted as text: a stored 5 reads as "5" and 1.50 as "1.5".
  return Convert(Get(key), key, def, "string", ToText);
}

Json pluginConfig::GetWithDefault(const std::string& key, const Json& def) const {
  auto v = Get(key);
  // No conversion takes place, so there is no type error to report; a stored null gives `def`.
  return v ? std::move(*v) : def;
}

base::Error pluginConfig::Set(const std::string& key, const Json& value) {
  std::unique_lock lock(mu_);
  // The load has to come before the change: it assigns the file's keys into data_ and would
  // otherwise overwrite the new value with the old one.
  LoadOnce();
  data_[key] = value;
  unsaved_[key] = value;
  return SaveLocked();
}

}  // namespace sdk::plugin
