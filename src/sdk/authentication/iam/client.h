#pragma once
// The IAM token service client: tokens, the phone second factor, and service discovery.

#include <string>

#include "base/error.h"
#include "sdk/authentication/iam/iam.h"
#include "sdk/authentication/token_request.h"
#include "sdk/rest/client.h"

namespace sdk::authentication::iam {

/// Asks the IAM service for tokens through a REST client. Error replies become the typed errors
/// of sdk::authentication where the service names a known error code.
class Client {
 public:
  Client(Config config, rest::Client rest_client)
      : config_(std::move(config)), rest_(std::move(rest_client)) {}

  /// Exchanges the request for a token.
  base::Result<Token> GetToken(const TokenRequest& request) const;
  /// Starts the phone second factor; returns the reply's "authenticationToken".
  base::Result<std::string> InitiateQASPhoneFactor(const TokenRequest& request) const;
  /// Reads the service's discovery record.
  base::Result<Endpoint> GetEndpoint() const;

  /// The configuration the client was made with.
  const Config& config() const { return config_; }

 private:
  rest::Request FormPost(const std::string& url, const rest::Values& form) const;
  base::Error Send(const rest::Request& request, rest::Sink* result) const;

  Config config_;
  rest::Client rest_;
};

}  // namespace sdk::authentication::iam
