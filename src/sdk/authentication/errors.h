#pragma once
// The typed errors of the token service clients; their texts pass through the kit's
// translations before the values are filled in.

#include <string>

#include "base/error.h"

namespace sdk::authentication {

/// The token sent was not accepted: "Invalid token: <description>".
class InvalidTokenError : public base::ErrorDetail {
 public:
  explicit InvalidTokenError(std::string description) : Description(std::move(description)) {}
  /// The translated text with the description appended.
  std::string Message() const override;
  /// What the service said about the token.
  std::string Description;
};

/// The grant was refused: "Invalid grant type: <description>".
class InvalidGrantTypeError : public base::ErrorDetail {
 public:
  explicit InvalidGrantTypeError(std::string description) : Description(std::move(description)) {}
  /// The translated text with the description appended.
  std::string Message() const override;
  /// What the service said about the grant.
  std::string Description;
};

/// Any other error the token service reported, with the HTTP status and its error code.
class ServerError : public base::ErrorDetail {
 public:
  ServerError(int status_code, std::string error_code, std::string description)
      : StatusCode(status_code),
        ErrorCode(std::move(error_code)),
        Description(std::move(description)) {}
  /// "Remote server error. Status code: ..., error code: ..., message: ...", translated.
  std::string Message() const override;
  /// The HTTP status of the reply.
  int StatusCode;
  /// The service's error code.
  std::string ErrorCode;
  /// The service's explanation.
  std::string Description;
};

/// A second factor or another external authentication step failed.
class ExternalAuthenticationError : public base::ErrorDetail {
 public:
  ExternalAuthenticationError(std::string error_code, std::string error_message)
      : ErrorCode(std::move(error_code)), ErrorMessage(std::move(error_message)) {}
  /// "External authentication failed. Error code: ..., message: ...", translated.
  std::string Message() const override;
  /// The code of the unmet requirement.
  std::string ErrorCode;
  /// The explanation of the unmet requirement.
  std::string ErrorMessage;
};

}  // namespace sdk::authentication
