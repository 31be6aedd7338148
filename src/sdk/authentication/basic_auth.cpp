/*
 * Encodes the id and secret as given. The receiver splits at the first colon, so the id must not
 * contain one.
 */
#include "sdk/authentication/basic_auth.h"

#include "base/base64.h"

namespace sdk::authentication {

std::string BasicAuthorization(std::string_view client_id, std::string_view client_secret) {
  std::string credentials(client_id);
  credentials.push_back(':');
  credentials += client_secret;
  return "Basic " + base::Base64Encode(credentials);
}

}  // namespace sdk::authentication
