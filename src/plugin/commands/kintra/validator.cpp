/*
 * Recognises the fixed catalog-management addresses by exact comparison and probes a deployment
 * with one HTTP request to its build path. The implementation holds no state, so callers may
 * create their own instance or use the one shared by the whole process.
 */
#include "plugin/commands/kintra/validator.h"

#include "sdk/rest/curl_http_client.h"
#include "sdk/rest/request.h"
#include "sdk/trace/logger.h"
#include "settings/settings.h"

namespace plugin::commands::kintra {
namespace {

class endpointValidator : public EndpointValidator {
 public:
  bool IsGlobal(const std::string& address) const override {
    return address == settings::kCatalogManagementProd ||
           address == settings::kCatalogManagementTest ||
           address == settings::kCatalogManagementDev;
  }

  base::Error Validate(const std::string& address, const std::string& path) const override {
    auto request = sdk::rest::Request(address + "/" + path + "/build").Build();
    if (!request) return request.error();
    auto response = sdk::rest::DefaultHTTPClient().Send(*request);
    if (!response) {
      sdk::trace::Logger().Printf("Error fetching build information from the API: %s\n",
                                  response.error().message().c_str());
      return response.error();
    }
    // The status is only traced, not examined: once Send yields a response, the result is success.
    sdk::trace::Logger().Printf("API build information: %s\nBody: %s\n", response->Status().c_str(),
                                response->body.c_str());
    return {};
  }
};

}  // namespace

std::unique_ptr<EndpointValidator> NewEndpointValidator() {
  return std::make_unique<endpointValidator>();
}

const EndpointValidator& DefaultValidator() {
  // Built on the first call, once even with concurrent callers, and kept until the program exits.
  static const std::unique_ptr<EndpointValidator> validator = NewEndpointValidator();
  return *validator;
}

}  // namespace plugin::commands::kintra
