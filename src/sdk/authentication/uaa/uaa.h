#pragma once
// The Cloud Foundry UAA token service: its configuration, the records it exchanges, and the
// request for a refreshed token.

#include <string>
#include <tuple>
#include <vector>

#include "json/codec.h"
#include "sdk/authentication/token_request.h"
#include "sdk/rest/unix_time.h"

namespace sdk::authentication::uaa {

/// Response type asking for a UAA token.
inline constexpr char kResponseTypeUAA[] = "uaa";
/// Grant type of a refresh.
inline constexpr char kGrantTypeRefreshToken[] = "refresh_token";
/// Grant type exchanging an IAM token for a UAA token.
inline constexpr char kGrantTypeIAMToken[] = "iam_token";

/// Where and as which OAuth client the UAA client asks for tokens.
struct Config {
  std::string UAAEndpoint;   ///< base address of the UAA service
  std::string ClientID;      ///< OAuth client
  std::string ClientSecret;  ///< its secret
};

/// A token as the UAA service returns it.
struct Token {
  std::string AccessToken;   ///< "access_token"
  std::string RefreshToken;  ///< "refresh_token"
  std::string TokenType;     ///< "token_type"
  /// Read from "expires_in" as seconds since 1970-01-01T00:00:00Z.
  rest::UnixTime Expiry;
  std::string Scope;  ///< "scope"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("access_token", &Token::AccessToken),
                           json::M("refresh_token", &Token::RefreshToken),
                           json::M("token_type", &Token::TokenType),
                           json::M("expires_in", &Token::Expiry), json::M("scope", &Token::Scope));
  }
};

/// A UAA error reply.
struct APIError {
  std::string ErrorCode;    ///< "error"
  std::string Description;  ///< "error_description"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("error", &APIError::ErrorCode),
                           json::M("error_description", &APIError::Description));
  }
};

using authentication::RefreshTokenRequest;

}  // namespace sdk::authentication::uaa
