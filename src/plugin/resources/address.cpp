#include "plugin/resources/address.h"

#include <re2/re2.h>

#include <cstdlib>
#include <initializer_list>

#include "settings/settings.h"

namespace plugin::resources {
namespace {

// The first variable of `names` that is set and not empty, else "".
std::string FirstEnv(std::initializer_list<const char*> names) {
  for (const char* name : names) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return value;
  }
  return "";
}

// The address rules shared by both services.
std::string BaseAddress(const sdk::plugin::PluginContext& context,
                        std::initializer_list<const char*> env_names, std::string_view prod,
                        std::string_view test, std::string_view prefix) {
  if (std::string env = FirstEnv(env_names); !env.empty()) return env;
  std::string cloud = context.CloudName();
  if (cloud == "nimbra") return std::string(prod);
  if (cloud == "staging") return std::string(test);
  std::string api = context.APIEndpoint();
  if (api.empty()) return "";
  return RewriteHostPrefix(api, prefix);
}

}  // namespace

std::string RewriteHostPrefix(const std::string& api_endpoint, std::string_view prefix) {
  // Scheme (optional), first host label, then everything from the first full stop on.
  static const RE2 kHost(R"((^https?://)?[^\.]+(\..+)+)");
  std::string rewrite = "\\1";
  for (char c : prefix) {
    if (c == '\\') rewrite += '\\';
    rewrite += c;
  }
  rewrite += "\\2";
  std::string out = api_endpoint;
  RE2::GlobalReplace(&out, kHost, rewrite);
  return out;
}

std::string GetKintraAPIEndpoint(const sdk::plugin::PluginContext& context) {
  return BaseAddress(context, {"KINTRA_ENDPOINT"}, settings::kCatalogManagementProd,
                     settings::kCatalogManagementTest, settings::kCatalogManagementHostPrefix);
}

std::string GetGlobalCatalogAPIEndpoint(const sdk::plugin::PluginContext& context) {
  return BaseAddress(context, {"GLOBAL_CATALOG_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT"},
                     settings::kGlobalCatalogProd, settings::kGlobalCatalogTest,
                     settings::kGlobalCatalogHostPrefix);
}

}  // namespace plugin::resources
