#include "plugin/resources/address.h"

#include <gtest/gtest.h>

#include "endpoint_fixture.h"
#include "settings/settings.h"

namespace plugin::resources {
namespace {

using ResourcesAddressTest = testing::EndpointTest;

TEST_F(ResourcesAddressTest, BaseAddressRules) {
  using V = std::optional<std::string>;
  const std::string cm_prod(settings::kCatalogManagementProd);
  const std::string cm_test(settings::kCatalogManagementTest);
  const std::string gc_prod(settings::kGlobalCatalogProd);
  const std::string gc_test(settings::kGlobalCatalogTest);
  struct Case {
    V kintra_env, global_env, resource_env;
    std::string cloud, api;
    std::string kintra, global;
  } cases[] = {
      // The environment wins over the cloud name; an empty variable does not count.
      {"http://127.0.0.1:1", "http://127.0.0.1:2", "http://127.0.0.1:3", "staging", "",
       "http://127.0.0.1:1", "http://127.0.0.1:2"},
      {"", "", "http://127.0.0.1:3", "nimbra", "", cm_prod, "http://127.0.0.1:3"},
      {V(), V(), V(), "nimbra", "https://api.x.example", cm_prod, gc_prod},
      {V(), V(), V(), "staging", "https://api.x.example", cm_test, gc_test},
      // Only the first host label is exchanged; scheme, labels, port and path stay.
      {V(), V(), V(), "other", "https://api.eu-de.cloud.orvane.example:8443/v1/x",
       "https://cm.zendel.eu-de.cloud.orvane.example:8443/v1/x",
       "https://globalcatalog.eu-de.cloud.orvane.example:8443/v1/x"},
      {V(), V(), V(), "", "api.cloud.orvane.example", "cm.zendel.cloud.orvane.example",
       "globalcatalog.cloud.orvane.example"},
      // Without a full stop the endpoint is used unchanged; without an endpoint there is none.
      {V(), V(), V(), "", "http://localhost:8080", "http://localhost:8080",
       "http://localhost:8080"},
      {V(), V(), V(), "unknown", "", "", ""},
  };
  for (const Case& c : cases) {
    SetEnv("KINTRA_ENDPOINT", c.kintra_env);
    SetEnv("GLOBAL_CATALOG_ENDPOINT", c.global_env);
    SetEnv("RESOURCE_CATALOG_ENDPOINT", c.resource_env);
    cloud_name_ = c.cloud;
    api_endpoint_ = c.api;
    MakeContext();
    EXPECT_EQ(GetKintraAPIEndpoint(*context_, env_), c.kintra) << c.cloud << " " << c.api;
    EXPECT_EQ(GetGlobalCatalogAPIEndpoint(*context_, env_), c.global) << c.cloud << " " << c.api;
  }
}

}  // namespace
}  // namespace plugin::resources
