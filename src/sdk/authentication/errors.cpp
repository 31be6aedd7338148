/*
 * Builds each error's text when Message is called, from the fields it holds at that moment. Two
 * messages append the untranslated description to a translated prefix, and the other two fill
 * named placeholders.
 */
#include "sdk/authentication/errors.h"

#include "sdk/i18n/i18n.h"

namespace sdk::authentication {

using sdk::i18n::T;

std::string InvalidTokenError::Message() const { return T("Invalid token: ") + Description; }

std::string InvalidGrantTypeError::Message() const {
  return T("Invalid grant type: ") + Description;
}

std::string ServerError::Message() const {
  // The names in the list must match the placeholders, which lets a translation put the values in
  // another order.
  return T(
      "Remote server error. Status code: {{.StatusCode}}, error code: {{.ErrorCode}}, "
      "message: {{.Message}}",
      {{"StatusCode", std::to_string(StatusCode)},
       {"ErrorCode", ErrorCode},
       {"Message", Description}});
}

std::string ExternalAuthenticationError::Message() const {
  return T("External authentication failed. Error code: {{.ErrorCode}}, message: {{.Message}}",
           {{"ErrorCode", ErrorCode}, {"Message", ErrorMessage}});
}

}  // namespace sdk::authentication
