/*
 * Copies the OAuth client from the settings into a Config; IAMEndpoint stays empty, so the caller
 * must set it before making requests.
 */
#include "sdk/authentication/iam/iam.h"

#include "settings/settings.h"

namespace sdk::authentication::iam {

Config DefaultConfig() {
  Config c;
  c.ClientID = std::string(settings::kIAMClientID);
  c.ClientSecret = std::string(settings::kIAMClientSecret);
  c.UAAClientID = "cf";
  c.UAAClientSecret = "";
  return c;
}

}  // namespace sdk::authentication::iam
