#pragma once
// The UAA token service client: tokens, and connecting or disconnecting an IAM session.

#include <string>

#include "base/error.h"
#include "sdk/authentication/token_request.h"
#include "sdk/authentication/uaa/uaa.h"
#include "sdk/rest/client.h"

namespace sdk::authentication::uaa {

/// Asks the UAA service for tokens through a REST client. Error replies become the typed errors
/// of sdk::authentication where the service names an error code.
class Client {
 public:
  Client(Config config, rest::Client rest_client)
      : config_(std::move(config)), rest_(std::move(rest_client)) {}

  /// Exchanges the request for a token.
  base::Result<Token> GetToken(const TokenRequest& request) const;
  /// Exchanges an IAM token for a UAA token.
  base::Result<Token> ConnectToIAM(std::string iam_token) const;
  /// Ends the IAM connection of the session that `authorization` (a header value) names.
  base::Error DisconnectIAM(std::string authorization) const;

  /// The configuration the client was made with.
  const Config& config() const { return config_; }

 private:
  base::Error Send(const rest::Request& request, rest::Sink* result) const;

  Config config_;
  rest::Client rest_;
};

}  // namespace sdk::authentication::uaa
