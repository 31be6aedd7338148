#include "sdk/authentication/errors.h"

#include <gtest/gtest.h>

#include "sdk/i18n/i18n.h"
#include "sdk/i18n/template.h"

namespace sdk::authentication {
namespace {

TEST(AuthenticationErrorsTest, TextsFillTheirValues) {
  EXPECT_EQ(InvalidTokenError("expired").Message(), "Invalid token: expired");
  EXPECT_EQ(InvalidGrantTypeError("bad grant").Message(), "Invalid grant type: bad grant");
  EXPECT_EQ(ServerError(503, "NBNIM0999E", "down").Message(),
            "Remote server error. Status code: 503, error code: NBNIM0999E, message: down");
  EXPECT_EQ(ExternalAuthenticationError("MFA", "second factor needed").Message(),
            "External authentication failed. Error code: MFA, message: second factor needed");
}

TEST(AuthenticationErrorsTest, TextsPassThroughTheKitTranslation) {
  sdk::i18n::SetT([](std::string_view id, const sdk::i18n::Data& data) {
    return "[" + sdk::i18n::FillTemplate(id, data) + "]";
  });
  EXPECT_EQ(InvalidTokenError("x").Message(), "[Invalid token: ]x");
  EXPECT_EQ(ServerError(500, "C", "m").Message(),
            "[Remote server error. Status code: 500, error code: C, message: m]");
  sdk::i18n::SetT([](std::string_view id, const sdk::i18n::Data& data) {
    return sdk::i18n::FillTemplate(id, data);
  });
}

}  // namespace
}  // namespace sdk::authentication
