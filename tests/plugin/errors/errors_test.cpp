/*
 * Checks that the error catalogue takes its texts from the translator in force when Init runs. The
 * order is therefore fixed: switch colours off so that messages compare as plain text, set the
 * translator, then call Init.
 */
#include "plugin/errors/errors.h"

#include <gtest/gtest.h>

#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::errors {
namespace {

TEST(ErrorsTest, ValuesAreMadeOnceAndKeepTheirLanguage) {
  sdk::terminal::SetColorsEnabled(false);
  plugin::i18n::SetT(
      [](std::string_view id, const plugin::i18n::Data&) { return std::string(id); });
  Init();
  const base::Error& before = ErrCatalogNotFound();
  // A later language change does not re-translate the catalogue.
  plugin::i18n::SetT([](std::string_view, const plugin::i18n::Data&) { return std::string("X"); });
  EXPECT_TRUE(ErrCatalogNotFound().Is(before));
  // The expected text is 36 characters long, so whatever follows it is not compared. A catalogue
  // translated again would give "X" here.
  EXPECT_EQ(ErrCatalogNotFound().message().substr(0, 36), "Could not find the catalog specified");
  // The translator outlives the test, so the lambda returning "X" has to be replaced before other
  // tests run.
  plugin::i18n::Init();
}

TEST(ErrorsTest, TemplatedMessagesCarryTheirHints) {
  sdk::terminal::SetColorsEnabled(false);
  plugin::i18n::Init();
  Init();
  EXPECT_EQ(ErrVersionLocatorRequired().message(),
            "The version-locator flag is required. Use the command 'skyctl catalog offering list "
            "--catalog <NAME or ID>' to find the version locator.");
  EXPECT_EQ(ErrNotLoggedIn().message(),
            "You are not logged in and cannot run this command. Please run 'skyctl login' or "
            "'skyctl login -sso' first.");
  EXPECT_FALSE(ErrPublicPublishNotApproved().ok());
  EXPECT_FALSE(ErrWritingFile().Is(ErrCreatingCSVFile()));
}

}  // namespace
}  // namespace plugin::errors
