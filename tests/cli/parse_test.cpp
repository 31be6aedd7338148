/*
 * Checks how ParseArgs turns a list of words into option values, positionals and the help mark, or
 * into an error. Most tests share one flag list and run tables of cases through it; the later ones
 * pass their own lists to reach the built-in help switch, the stop-at-positional mode and clashing
 * names. Bad user input comes back as an error value with an exact message, while a faulty flag
 * list throws.
 */
#include "cli/parse.h"

#include <gtest/gtest.h>

#include "cli/test_tree.h"

namespace cli {
namespace {

using testing::Switch;
using testing::Text;
using Values = std::map<std::string, std::string>;
using Strings = std::vector<std::string>;

// Built once and shared by the tests. The names are written both with and without a space after
// the comma, and either way the short name must work.
const FlagList& Flags() {
  static const FlagList flags = {Text("catalog, c", ""), Text("name", ""), Switch("public", ""),
                                 Text("region,r", "")};
  return flags;
}

TEST(ParseTest, ReadsOptionsAndPositionalsInAnyMix) {
  struct Case {
    Strings args;
    Values values;
    Strings positionals;
  };
  // Values are filed under the long name, so "--catalog=a -c b" leaves one entry, b, the last one
  // given. Only the first equals sign splits: "--catalog=a=b" gives "a=b". A text option takes the
  // next word whatever it looks like, even "--", whereas a switch leaves "pos" as a positional.
  const Case cases[] = {
      {{"-c", "x"}, {{"catalog", "x"}}, {}},
      {{"--c=x"}, {{"catalog", "x"}}, {}},
      {{"-catalog=x"}, {{"catalog", "x"}}, {}},
      {{"--catalog", "x", "pos"}, {{"catalog", "x"}}, {"pos"}},
      {{"a", "--catalog", "x", "b"}, {{"catalog", "x"}}, {"a", "b"}},
      {{"-r", "us-south"}, {{"region", "us-south"}}, {}},
      {{"--catalog=a", "-c", "b"}, {{"catalog", "b"}}, {}},
      {{"--catalog=a=b"}, {{"catalog", "a=b"}}, {}},
      {{"--catalog="}, {{"catalog", ""}}, {}},
      {{"--name", "-x"}, {{"name", "-x"}}, {}},
      {{"--name", "--"}, {{"name", "--"}}, {}},
      {{"--public", "pos"}, {{"public", "true"}}, {"pos"}},
      {{"--public", "--public=false"}, {{"public", "false"}}, {}},
      {{"-public=T"}, {{"public", "true"}}, {}},
      {{"x", "--", "--catalog", "y"}, {}, {"x", "--catalog", "y"}},
      {{"-", "", "=", "\xff\xfe"}, {}, {"-", "", "=", "\xff\xfe"}},
  };
  for (const Case& c : cases) {
    auto parsed = ParseArgs(Flags(), c.args);
    // Stops the test here on failure, because the lines below dereference the result.
    ASSERT_TRUE(parsed.has_value()) << c.args.front() << ": " << parsed.error().message();
    EXPECT_EQ(parsed->values, c.values) << c.args.front();
    EXPECT_EQ(parsed->positionals, c.positionals) << c.args.front();
    EXPECT_FALSE(parsed->help);
  }
}

TEST(ParseTest, ReportsBadArgumentsWithTheParserMessages) {
  const std::string long_name(100000, 'a');
  struct Case {
    Strings args;
    std::string error;
  };
  // Messages show one dash however many were typed, and name the option as typed: "-c" without a
  // value is reported as -c, not -catalog. The very long name must come back uncut.
  const Case cases[] = {
      {{"--nope"}, "flag provided but not defined: -nope"},
      {{"pos", "-x=1"}, "flag provided but not defined: -x"},
      {{"--" + long_name}, "flag provided but not defined: -" + long_name},
      {{"--catalog"}, "flag needs an argument: -catalog"},
      {{"x", "-c"}, "flag needs an argument: -c"},
      {{"--public=yes"}, "invalid boolean value \"yes\" for -public: parse error"},
      {{"-public="}, "invalid boolean value \"\" for -public: parse error"},
      {{"---x"}, "bad flag syntax: ---x"},
      {{"-=x"}, "bad flag syntax: -=x"},
      {{"--="}, "bad flag syntax: --="},
  };
  for (const Case& c : cases) {
    auto parsed = ParseArgs(Flags(), c.args);
    ASSERT_FALSE(parsed.has_value()) << c.error;
    EXPECT_EQ(parsed.error().message(), c.error);
  }
}

TEST(ParseTest, HelpSwitchIsBuiltInUnlessTheCommandTakesTheName) {
  auto parsed = ParseArgs(Flags(), Strings{"pos", "-h"});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->help);
  EXPECT_FALSE(ParseArgs(Flags(), Strings{"--help=false"})->help);

  // Here the command claims h for its own option, so "-h x" sets host to x, while "--help" keeps
  // its built-in meaning.
  FlagList own = {Text("host, h", "")};
  parsed = ParseArgs(own, Strings{"-h", "x", "--help"});
  ASSERT_TRUE(parsed.has_value());
  EXPECT_EQ(parsed->values, (Values{{"host", "x"}}));
  EXPECT_TRUE(parsed->help);
}

TEST(ParseTest, StopAtPositionalLeavesTheRestUnread) {
  // "--x" is not defined, yet it causes no error after "list": it is handed on unread for a later
  // parse. Ahead of the first positional, as below, it is still rejected.
  auto parsed = ParseArgs({}, Strings{"--help", "list", "--x"}, ParseMode::kStopAtPositional);
  ASSERT_TRUE(parsed.has_value());
  EXPECT_TRUE(parsed->help);
  EXPECT_EQ(parsed->positionals, (Strings{"list", "--x"}));

  auto bad = ParseArgs({}, Strings{"--x", "list"}, ParseMode::kStopAtPositional);
  ASSERT_FALSE(bad.has_value());
  EXPECT_EQ(bad.error().message(), "flag provided but not defined: -x");
}

TEST(ParseTest, TwoOptionsSharingANameAreAProgrammingError) {
  FlagList clash = {Text("name, n", ""), Text("namespace, n", "")};
  // Thrown even with no arguments, so the clash shows up without anyone typing -n.
  EXPECT_THROW(ParseArgs(clash, Strings{}), base::FatalError);
}

}  // namespace
}  // namespace cli
