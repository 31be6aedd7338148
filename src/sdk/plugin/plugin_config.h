#pragma once
// A plug-in's own persistent key-value store (config.json in the plug-in's directory): loaded
// on first use, typed getters with lenient conversions, the whole file rewritten on every change.

#include <cstdint>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <shared_mutex>
#include <string>
#include <vector>

#include "base/error.h"
#include "base/once.h"
#include "sdk/configuration/persistor.h"

namespace sdk::plugin {

/// A typed getter's answer: the value (or the default) and the conversion error, if any.
template <class T>
struct Typed {
  /// The converted value, or the default when absent or not convertible.
  T value{};
  /// Empty, or a PluginConfigInvalidTypeError when the stored value did not convert.
  base::Error err;
};

/// A stored value that the getter could not convert to the type asked for.
class PluginConfigInvalidTypeError : public base::ErrorDetail {
 public:
  PluginConfigInvalidTypeError(std::string key, std::string expected_type, nlohmann::json value)
      : Key(std::move(key)), ExpectedType(std::move(expected_type)), Value(std::move(value)) {}
  /// "plugin config: invalid type of value for key '<key>', expected type <type>, but got
  /// <stored type>".
  std::string Message() const override;

  /// The key asked for.
  std::string Key;
  /// The type asked for ("bool", "int", "[]string", ...).
  std::string ExpectedType;
  /// The stored value.
  nlohmann::json Value;
};

/// The plug-in's key-value store.
class PluginConfig {
 public:
  virtual ~PluginConfig() = default;

  /// Removes `key` and saves the file (also when the key was absent).
  virtual base::Error Erase(const std::string& key) = 0;
  /// True when a value is stored under `key`.
  virtual bool Exists(const std::string& key) const = 0;
  /// The value stored under `key`; nullopt when absent (a stored null counts as absent).
  virtual std::optional<nlohmann::json> Get(const std::string& key) const = 0;
  /// GetBoolWithDefault with false.
  virtual Typed<bool> GetBool(const std::string& key) const = 0;
  /// A boolean, or a text "1", "t", "T", "TRUE", "true", "True" and their false forms.
  virtual Typed<bool> GetBoolWithDefault(const std::string& key, bool def) const = 0;
  /// GetFloatWithDefault with 0.
  virtual Typed<double> GetFloat(const std::string& key) const = 0;
  /// A list whose every element converts as by GetFloat.
  virtual Typed<std::vector<double>> GetFloatSlice(const std::string& key) const = 0;
  /// A number, or a text that reads as a 64-bit float.
  virtual Typed<double> GetFloatWithDefault(const std::string& key, double def) const = 0;
  /// GetIntWithDefault with 0.
  virtual Typed<int32_t> GetInt(const std::string& key) const = 0;
  /// A list whose every element converts as by GetInt.
  virtual Typed<std::vector<int32_t>> GetIntSlice(const std::string& key) const = 0;
  /// A number truncated toward zero, or a text holding an integer with a base prefix
  /// ("0x", "0o" or "0", "0b") or in decimal; 32 bits.
  virtual Typed<int32_t> GetIntWithDefault(const std::string& key, int32_t def) const = 0;
  /// GetStringWithDefault with "".
  virtual Typed<std::string> GetString(const std::string& key) const = 0;
  /// An object.
  virtual Typed<std::map<std::string, nlohmann::json>> GetStringMap(
      const std::string& key) const = 0;
  /// An object whose every member converts as by GetString.
  virtual Typed<std::map<std::string, std::string>> GetStringMapString(
      const std::string& key) const = 0;
  /// A list whose every element converts as by GetString.
  virtual Typed<std::vector<std::string>> GetStringSlice(const std::string& key) const = 0;
  /// A text; a boolean as "true"/"false"; a number in plain decimal with the fewest digits.
  virtual Typed<std::string> GetStringWithDefault(const std::string& key,
                                                  const std::string& def) const = 0;
  /// The stored value whatever its type, else `def`.
  virtual nlohmann::json GetWithDefault(const std::string& key,
                                        const nlohmann::json& def) const = 0;
  /// Stores `value` under `key` and saves the file.
  virtual base::Error Set(const std::string& key, const nlohmann::json& value) = 0;
};

/// The store kept in the file at `path`, loaded on first use. A file that cannot be read or
/// decoded is replaced by the data in memory; a permission error on loading is a fatal stop.
/// A save reads the file again and changes in it only the keys this process set or erased, so
/// keys that another process wrote meanwhile stay, and the other values keep their exact text.
class pluginConfig : public PluginConfig {
 public:
  /// An empty, not yet loaded store for the file at `path`.
  explicit pluginConfig(const std::string& path);

  /// PluginConfig operations, described there.
  base::Error Erase(const std::string& key) override;
  bool Exists(const std::string& key) const override;
  std::optional<nlohmann::json> Get(const std::string& key) const override;
  Typed<bool> GetBool(const std::string& key) const override;
  Typed<bool> GetBoolWithDefault(const std::string& key, bool def) const override;
  Typed<double> GetFloat(const std::string& key) const override;
  Typed<std::vector<double>> GetFloatSlice(const std::string& key) const override;
  Typed<double> GetFloatWithDefault(const std::string& key, double def) const override;
  Typed<int32_t> GetInt(const std::string& key) const override;
  Typed<std::vector<int32_t>> GetIntSlice(const std::string& key) const override;
  Typed<int32_t> GetIntWithDefault(const std::string& key, int32_t def) const override;
  Typed<std::string> GetString(const std::string& key) const override;
  Typed<std::map<std::string, nlohmann::json>> GetStringMap(const std::string& key) const override;
  Typed<std::map<std::string, std::string>> GetStringMapString(
      const std::string& key) const override;
  Typed<std::vector<std::string>> GetStringSlice(const std::string& key) const override;
  Typed<std::string> GetStringWithDefault(const std::string& key,
                                          const std::string& def) const override;
  nlohmann::json GetWithDefault(const std::string& key, const nlohmann::json& def) const override;
  base::Error Set(const std::string& key, const nlohmann::json& value) override;

 private:
  void LoadOnce() const;
  base::Error SaveLocked();

  mutable base::Once once_;
  mutable std::shared_mutex mu_;
  mutable nlohmann::json data_ = nlohmann::json::object();
  // The keys set (a value) or erased (nullopt) since the last successful save.
  std::map<std::string, std::optional<nlohmann::json>> unsaved_;
  mutable configuration::DiskPersistor persistor_;
};

}  // namespace sdk::plugin
