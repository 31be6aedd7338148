#pragma once
// Base addresses of the catalog-management and global catalog services, worked out from the
// environment, the targeted cloud and the host's API endpoint.

#include <string>
#include <string_view>

#include "base/environment.h"
#include "sdk/plugin/plugin_context.h"

namespace plugin::resources {

/// The API endpoint with its first host label replaced by `prefix` (scheme, further labels,
/// port and path kept); a text without a full stop is returned unchanged.
std::string RewriteHostPrefix(const std::string& api_endpoint, std::string_view prefix);

/// Base address of the catalog-management service: KINTRA_ENDPOINT of `env`, else the address of
/// the targeted cloud, else the API endpoint rewritten; empty when there is no API endpoint.
std::string GetKintraAPIEndpoint(const sdk::plugin::PluginContext& context,
                                 const base::Environment& env);

/// Base address of the global catalog service: GLOBAL_CATALOG_ENDPOINT or
/// RESOURCE_CATALOG_ENDPOINT, else the address of the targeted cloud, else the API endpoint
/// rewritten; empty when there is no API endpoint.
std::string GetGlobalCatalogAPIEndpoint(const sdk::plugin::PluginContext& context,
                                        const base::Environment& env);

}  // namespace plugin::resources
