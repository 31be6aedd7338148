/*
 * Works out a service's base address from three sources in falling priority: an environment
 * variable, a fixed address for two known cloud names, and the host's API endpoint with its first
 * label replaced. Both public getters run the same chain and differ only in the variable names,
 * constants and prefix they pass in.
 */
#include "plugin/resources/address.h"

#include <re2/re2.h>

#include <initializer_list>

#include "settings/settings.h"

namespace plugin::resources {
namespace {

// The address rules shared by both services.
std::string BaseAddress(const sdk::plugin::PluginContext& context, const base::Environment& env,
                        std::initializer_list<std::string_view> env_names, std::string_view prod,
                        std::string_view test, std::string_view prefix) {
  if (std::string from_env = env.FirstNonEmpty(env_names); !from_env.empty()) return from_env;
  std::string cloud = context.CloudName();
  // Cloud names are compared exactly, so any other spelling falls through to the rewritten API
  // endpoint.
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
    // RE2 reads a backslash in rewrite text as the start of a group reference, so one in the
    // prefix is doubled to come out literally.
    if (c == '\\') rewrite += '\\';
    rewrite += c;
  }
  rewrite += "\\2";
  std::string out = api_endpoint;
  // With prefix "cm", "api.eu.test/v1" becomes "cm.eu.test/v1": the second group greedily takes
  // everything from the first full stop on.
  RE2::GlobalReplace(&out, kHost, rewrite);
  return out;
}

std::string GetKintraAPIEndpoint(const sdk::plugin::PluginContext& context,
                                 const base::Environment& env) {
  return BaseAddress(context, env, {"KINTRA_ENDPOINT"}, settings::kCatalogManagementProd,
                     settings::kCatalogManagementTest, settings::kCatalogManagementHostPrefix);
}

std::string GetGlobalCatalogAPIEndpoint(const sdk::plugin::PluginContext& context,
                                        const base::Environment& env) {
  return BaseAddress(context, env, {"GLOBAL_CATALOG_ENDPOINT", "RESOURCE_CATALOG_ENDPOINT"},
                     settings::kGlobalCatalogProd, settings::kGlobalCatalogTest,
                     settings::kGlobalCatalogHostPrefix);
}

}  // namespace plugin::resources
