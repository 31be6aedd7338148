// The configuration loaders: the host file (config.json), the Cloud Foundry file and a plug-in's
// own key-value store. A file that loads is saved and loaded again and must come back the same.
//
// Input: byte 0 picks the loader; the rest is the file's content.

#include <unistd.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <cstdlib>
#include <fstream>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "sdk/configuration/cf_config_data.h"
#include "sdk/configuration/nb_config_data.h"
#include "sdk/configuration/raw_data.h"
#include "sdk/plugin/plugin_config.h"

namespace fuzz {
namespace config_loaders_target {

// Decode, encode, decode, encode: the two encodings are equal, and so are the two raw maps.
template <class Data>
void HostRecordRoundTrip(std::string_view name, std::string_view text) {
  Data first;
  if (!first.Unmarshal(text).ok()) return;
  auto encoded = first.Marshal();
  if (!Check(encoded.has_value(), std::string(name) + ": a loaded record does not encode")) return;
  Data second;
  auto err = second.Unmarshal(*encoded);
  if (!Check(err.ok(), std::string(name) + ": own encoding does not load (" + err.message() +
                           "): " + Printable(*encoded))) {
    return;
  }
  auto again = second.Marshal();
  Check(again.has_value() && *again == *encoded,
        std::string(name) + ": encoding changed on a round trip: " + Printable(*encoded));

  // The raw map (every key of the file) survives its own file text.
  const std::string raw_text = sdk::configuration::MarshalRaw(first.raw);
  auto raw_again = sdk::configuration::ParseRawObject(raw_text);
  Check(raw_again.has_value() && *raw_again == first.raw,
        std::string(name) + ": raw map changed on a round trip: " + Printable(raw_text));

  // An ordinary save rebuilds the raw map from the members; it must encode too.
  first.PrepareSave();
  Check(first.Marshal().has_value(), std::string(name) + ": a prepared record does not encode");
}

// A scratch directory for the plug-in store's file, removed when the process ends (kept on the
// heap so that it outlives the exit handler that removes it).
const std::string& ScratchDir() {
  static const std::string* dir = [] {
    char pattern[] = "/tmp/zendel-fuzz-config-XXXXXX";
    const char* made = mkdtemp(pattern);
    auto* path = new std::string(made != nullptr ? made : "/tmp");
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(ScratchDir(), ignored);
    });
    return path;
  }();
  return *dir;
}

// Calls every typed getter for `key`; none may throw or crash.
void ReadEveryWay(const sdk::plugin::PluginConfig& config, const std::string& key) {
  (void)config.Exists(key);
  (void)config.Get(key);
  (void)config.GetBool(key);
  (void)config.GetBoolWithDefault(key, true);
  (void)config.GetFloat(key);
  (void)config.GetFloatSlice(key);
  (void)config.GetFloatWithDefault(key, 1.5);
  (void)config.GetInt(key);
  (void)config.GetIntSlice(key);
  (void)config.GetIntWithDefault(key, 7);
  (void)config.GetString(key);
  (void)config.GetStringMap(key);
  (void)config.GetStringMapString(key);
  (void)config.GetStringSlice(key);
  (void)config.GetStringWithDefault(key, "default");
  (void)config.GetWithDefault(key, nlohmann::json("default"));
}

// The float getter reads a text holding a JSON number as that number (what nlohmann's parser
// makes of it, when finite); the text getter writes a number so that it reads back exactly.
void CheckConversions(const sdk::plugin::PluginConfig& config, const std::string& key,
                      const nlohmann::json& value) {
  if (value.is_string()) {
    const auto& text = value.get_ref<const std::string&>();
    auto number = nlohmann::json::parse(text, nullptr, false);
    if (number.is_number() && !text.empty() && text.front() != ' ' && text.back() != ' ' &&
        std::isfinite(number.get<double>())) {
      auto got = config.GetFloat(key);
      Check(got.err.ok() && got.value == number.get<double>(),
            "plug-in store: the float text \"" + Printable(text) + "\" reads as " +
                std::to_string(got.value) + " (" + got.err.message() + ")");
    }
  }
  if (value.is_number()) {
    auto text = config.GetString(key);
    double back = 0;
    auto r = std::from_chars(text.value.data(), text.value.data() + text.value.size(), back);
    Check(text.err.ok() && r.ec == std::errc() && back == value.get<double>(),
          "plug-in store: the number " + value.dump() + " is written as " + text.value);
  }
}

void PluginStore(std::string_view text) {
  const std::string path = ScratchDir() + "/config.json";
  {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
  }
  auto decoded = sdk::configuration::ParseRawObject(text);
  sdk::plugin::pluginConfig config(path);
  try {
    ReadEveryWay(config, "missing");
    if (!decoded) return;  // the store replaced the file with its empty data
    for (const auto& [key, value] : decoded->items()) {
      ReadEveryWay(config, key);
      CheckConversions(config, key, value);
    }
    // A change saves the whole store; a fresh store reads back the same values.
    auto err = config.Set("fuzz-key", nlohmann::json("value"));
    if (!Check(err.ok(), "plug-in store: saving failed: " + err.message())) return;
    sdk::plugin::pluginConfig reloaded(path);
    for (const auto& [key, value] : decoded->items()) {
      Check(reloaded.Get(key) == config.Get(key),
            "plug-in store: value of \"" + Printable(key) + "\" changed on save and load");
    }
    Check(reloaded.Get("fuzz-key") == nlohmann::json("value"), "plug-in store: lost a set value");
  } catch (const base::FatalError& e) {
    Fail(std::string("plug-in store: fatal stop: ") + e.what());
  }
}

}  // namespace config_loaders_target

int FuzzConfigLoaders(const uint8_t* data, std::size_t size) {
  namespace t = config_loaders_target;
  if (size == 0) return 0;
  std::string_view text(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      t::HostRecordRoundTrip<sdk::configuration::NBConfigData>("host config", text);
      break;
    case 1:
      t::HostRecordRoundTrip<sdk::configuration::CFConfigData>("Cloud Foundry config", text);
      break;
    default:
      t::PluginStore(text);
      break;
  }
  return 0;
}

}  // namespace fuzz
