/*
 * Checks the option types on their own, without an app: splitting a declared name list, the help
 * line made from it, cloning through the base type and reading booleans. A derived option type
 * stands in for those that programs define themselves.
 */
#include "cli/flag.h"

#include <gtest/gtest.h>

namespace cli {
namespace {

TEST(FlagTest, SplitNamesTrimsAndDropsEmptyPieces) {
  struct Case {
    std::string names;
    std::vector<std::string> want;
  };
  // Order is kept and empty pieces vanish, so "a,,b," gives two names.
  const Case cases[] = {
      {"catalog, c", {"catalog", "c"}},
      {"region,r", {"region", "r"}},
      {"  version-locator ,  vl  ", {"version-locator", "vl"}},
      {"public", {"public"}},
      {"a,,b,", {"a", "b"}},
      {"", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(SplitNames(c.names), c.want) << c.names;
}

TEST(FlagTest, HelpLineShowsEveryNameWithItsDashesAndValuePlaceholder) {
  EXPECT_EQ(StringFlag("catalog, c", "Specify the catalog.").HelpLine(),
            "--catalog value, -c value\tSpecify the catalog.");
  EXPECT_EQ(StringFlag("region,r", "Regions.").HelpLine(), "--region value, -r value\tRegions.");
  EXPECT_EQ(BoolFlag("public", "Optional: public.").HelpLine(), "--public\tOptional: public.");
  // Dashes depend on the length of the name, not on its position: v gets one and verbose two.
  EXPECT_EQ(BoolFlag("v, verbose", "Loud.").HelpLine(), "-v, --verbose\tLoud.");
}

// Programs derive their own option types; a clone must keep the derived fields.
struct RequiredFlag : StringFlag {
  using StringFlag::StringFlag;
  // Needed in each derived type, because the inherited Clone cannot know RequiredFlag and would
  // lose its field.
  std::shared_ptr<Flag> Clone() const override { return std::make_shared<RequiredFlag>(*this); }
  bool required = true;
};

TEST(FlagTest, CloneKeepsTheDynamicTypeAndFields) {
  RequiredFlag original("catalog, c", "Catalog.", "dflt");
  // Differs from the initial value, so a copy built afresh would be noticed.
  original.required = false;
  std::shared_ptr<const Flag> copy = original.Clone();
  const auto* derived = dynamic_cast<const RequiredFlag*>(copy.get());
  ASSERT_NE(derived, nullptr);
  EXPECT_FALSE(derived->required);
  EXPECT_EQ(derived->default_value, "dflt");
  EXPECT_EQ(LongName(*copy), "catalog");
}

TEST(FlagTest, ParseBoolAcceptsOnlyTheKnownSpellings) {
  for (const char* yes : {"1", "t", "T", "TRUE", "true", "True"}) {
    EXPECT_EQ(ParseBool(yes), true) << yes;
  }
  for (const char* no : {"0", "f", "F", "FALSE", "false", "False"}) {
    EXPECT_EQ(ParseBool(no), false) << no;
  }
  // Refused texts give no value instead of false; spaces are not trimmed and mixed case such as
  // tRUE is not folded.
  for (const char* bad : {"", "yes", "tRUE", "2", " true"}) {
    EXPECT_EQ(ParseBool(bad), std::nullopt) << bad;
  }
}

}  // namespace
}  // namespace cli
