/*
 * Reads the namespaces out of the plug-in's metadata, then matches them against a command line.
 * The list from PluginNamespaces is the input of MatchNamespace, which compares whole words, so
 * "cat" does not match "catalog".
 */
#include "sandbox/skyctl/route.h"

#include <algorithm>
#include <nlohmann/json.hpp>

namespace sandbox::skyctl {
namespace {

// Splits at spaces only; leading, trailing and doubled spaces yield no empty words.
std::vector<std::string> Words(std::string_view text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    if (end > start) words.emplace_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

}  // namespace

base::Result<std::vector<std::string>> PluginNamespaces(std::string_view metadata_json) {
  // With exceptions turned off, malformed text parses to a discarded value, which is not an object
  // either, so one check covers both cases.
  auto metadata = nlohmann::json::parse(metadata_json, nullptr, false);
  if (!metadata.is_object()) return base::Fail("the plug-in's metadata is not a JSON object");
  std::vector<std::string> names = {"catalog"};
  auto namespaces = metadata.find("Namespaces");
  if (namespaces != metadata.end() && namespaces->is_array()) {
    for (const auto& ns : *namespaces) {
      if (ns.is_object() && ns.contains("Name") && ns["Name"].is_string()) {
        std::string name = ns["Name"].get<std::string>();
        if (std::find(names.begin(), names.end(), name) == names.end()) names.push_back(name);
      }
    }
  }
  return names;
}

std::optional<Route> MatchNamespace(const std::vector<std::string>& namespaces,
                                    const std::vector<std::string>& words) {
  std::optional<Route> best;
  std::size_t best_length = 0;
  for (const auto& name : namespaces) {
    std::vector<std::string> parts = Words(name);
    // Only a strictly longer match replaces the best one: for "catalog offering list", "catalog
    // offering" (2 words) wins over "catalog" (1) in whichever order they are listed. The size
    // check also keeps std::equal inside `words`.
    if (parts.empty() || parts.size() > words.size() || parts.size() <= best_length) continue;
    if (!std::equal(parts.begin(), parts.end(), words.begin())) continue;
    best_length = parts.size();
    best = Route{name, std::vector<std::string>(words.begin() + parts.size(), words.end())};
  }
  return best;
}

}  // namespace sandbox::skyctl
