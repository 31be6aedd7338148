#pragma once
// The IAM token service: its configuration, the records it exchanges, and the request for a
// refreshed token.

#include <cstdint>
#include <string>
#include <tuple>
#include <vector>

#include "json/codec.h"
#include "sdk/authentication/token_request.h"
#include "sdk/rest/unix_time.h"

namespace sdk::authentication::iam {

/// Response type asking for an IAM token.
inline constexpr char kResponseTypeIAM[] = "cloud_iam";
/// Response type asking for a UAA token as well.
inline constexpr char kResponseTypeUAA[] = "uaa";
/// Grant type of a refresh.
inline constexpr char kGrantTypeRefreshToken[] = "refresh_token";

/// Where and as which OAuth client the IAM client asks for tokens.
struct Config {
  /// Base address of the IAM service.
  std::string IAMEndpoint;
  /// Token address; empty means IAMEndpoint followed by "/identity/token".
  std::string TokenEndpoint;
  std::string ClientID;         ///< OAuth client of the host CLI
  std::string ClientSecret;     ///< its secret
  std::string UAAClientID;      ///< UAA client for tokens with the "uaa" response type
  std::string UAAClientSecret;  ///< its secret
};

/// The host CLI's OAuth client and the UAA client "cf", without addresses.
Config DefaultConfig();

/// A token as the IAM service returns it.
struct Token {
  std::string AccessToken;      ///< "access_token"
  std::string RefreshToken;     ///< "refresh_token"
  std::string TokenType;        ///< "token_type", e.g. "Bearer"
  std::string Scope;            ///< "scope"
  rest::UnixTime Expiry;        ///< "expiration", seconds since 1970; zero when absent
  std::string UAAToken;         ///< "uaa_token"
  std::string UAARefreshToken;  ///< "uaa_refresh_token"
  int64_t QASUserID = 0;        ///< "qas_user_id"
  std::string QASToken;         ///< "qas_token"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(
        json::M("access_token", &Token::AccessToken),
        json::M("refresh_token", &Token::RefreshToken), json::M("token_type", &Token::TokenType),
        json::M("scope", &Token::Scope), json::M("expiration", &Token::Expiry),
        json::M("uaa_token", &Token::UAAToken),
        json::M("uaa_refresh_token", &Token::UAARefreshToken),
        json::M("qas_user_id", &Token::QASUserID), json::M("qas_token", &Token::QASToken));
  }
};

/// The IAM service's discovery record.
struct Endpoint {
  std::string AuthURL;      ///< "authorization_endpoint"
  std::string TokenURL;     ///< "token_endpoint"
  std::string PasscodeURL;  ///< "passcode_endpoint"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("authorization_endpoint", &Endpoint::AuthURL),
                           json::M("token_endpoint", &Endpoint::TokenURL),
                           json::M("passcode_endpoint", &Endpoint::PasscodeURL));
  }
};

/// What an external authentication step requires, as named in an error reply.
struct Requirement {
  std::string ErrorCode;     ///< "code"
  std::string ErrorMessage;  ///< "error"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("code", &Requirement::ErrorCode),
                           json::M("error", &Requirement::ErrorMessage));
  }
};

/// An IAM error reply.
struct APIError {
  std::string ErrorCode;     ///< "errorCode", e.g. "NBNIM0407E"
  std::string ErrorMessage;  ///< "errorMessage"
  std::string ErrorDetails;  ///< "errorDetails"
  Requirement Requirements;  ///< "requirements"

  /// The JSON members.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("errorCode", &APIError::ErrorCode),
                           json::M("errorMessage", &APIError::ErrorMessage),
                           json::M("errorDetails", &APIError::ErrorDetails),
                           json::M("requirements", &APIError::Requirements));
  }
};

using authentication::RefreshTokenRequest;

}  // namespace sdk::authentication::iam
