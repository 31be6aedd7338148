#pragma once
// How the stand-in host picks the plug-in namespace a command line belongs to.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace sandbox::skyctl {

/// The namespaces routed to the plug-in: every "Name" of the metadata's "Namespaces", plus
/// "catalog", which the plug-in's commands use without declaring it.
base::Result<std::vector<std::string>> PluginNamespaces(std::string_view metadata_json);

/// A command line split into the plug-in's namespace and the words that follow it.
struct Route {
  std::string namespace_name;     ///< e.g. "catalog offering"
  std::vector<std::string> args;  ///< the words after the namespace
};

/// The longest namespace whose words begin `words`; nullopt when none does.
std::optional<Route> MatchNamespace(const std::vector<std::string>& namespaces,
                                    const std::vector<std::string>& words);

}  // namespace sandbox::skyctl
