#include "plugin/resources/token.h"

#include <chrono>

#include "plugin/resources/endpoint.h"
#include "sdk/trace/logger.h"

namespace plugin::resources {

bool IsTokenStale(const StandardClaims& claims, int64_t now) {
  return (claims.exp != 0 && now > claims.exp) || (claims.iat != 0 && claims.iat > now) ||
         (claims.nbf != 0 && claims.nbf > now);
}

base::Error Endpoint::refreshIAMTokenIfNeeded() {
  sdk::trace::Printer& trace = sdk::trace::Logger();
  trace.Println("Validating IAM token locally");
  // An unreadable token goes out unchanged; the service judges it.
  auto claims = parseJWTToken(PluginContext->IAMToken());
  if (!claims) return {};
  if (!IsTokenStale(*claims, clock.now())) return {};

  trace.Println("The IAM token is expired, attempting to refresh");
  auto refreshed = PluginContext->RefreshIAMToken();
  if (!refreshed) {
    trace.Println("Failed to refresh IAM token");
    return base::Error::New(kLoginTokenExpired);
  }
  trace.Println("Updated IAM token successfully.");
  AccessToken = *refreshed;
  trace.Println("Sleeping for a moment to allow token issue time to become valid");
  // Lets the issue time of the new token, which may lie in this very second, become valid.
  clock.sleep(std::chrono::seconds(1));
  return {};
}

}  // namespace plugin::resources
