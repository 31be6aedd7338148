/*
 * Runs whole command lines through App and checks what comes back: the error, the text printed and
 * the call recorded by the leaf's action. The fixture builds a fresh test tree for each test, with
 * its output and its call record wired to members. Expected help pages are produced by the app
 * itself, so the tests check which page is shown and not its wording.
 */
#include "cli/app.h"

#include <gtest/gtest.h>

#include "cli/help.h"
#include "cli/test_tree.h"

namespace cli {
namespace {

using Strings = std::vector<std::string>;

class AppTest : public ::testing::Test {
 protected:
  // Puts the program name in front, as in argv, and clears the captured output first. The call
  // record is not reset, so counts add up over the runs of one test.
  base::Error Run(Strings words) {
    words.insert(words.begin(), "catalog");
    out_.str("");
    return app_.Run(words);
  }

  // The help page of the command at `path`, asked for with the help command of its level.
  std::string HelpOf(Strings path) {
    if (path.empty()) return AppHelp(app_);
    Strings words = path;
    // The word help goes before the last word: {offering, list} becomes "offering help list", and
    // {get} becomes "help get".
    words.insert(words.end() - 1, "help");
    EXPECT_TRUE(Run(words).ok());
    return out_.str();
  }

  // Declared before app_, because MakeApp takes out_ and call_ and members are built in
  // declaration order.
  std::ostringstream out_;
  testing::Call call_;
  App app_ = testing::MakeApp(out_, &call_);
};

TEST_F(AppTest, RunsTheLeafNamedByTheWordsWithItsOptionsAndArguments) {
  ASSERT_TRUE(Run({"offering", "list", "a", "--catalog", "x", "b"}).ok());
  EXPECT_EQ(call_.full_name, "skyctl catalog offering list");
  EXPECT_EQ(call_.args, (Strings{"a", "b"}));
  EXPECT_EQ(call_.values, (std::map<std::string, std::string>{{"catalog", "x"}}));
  EXPECT_EQ(out_.str(), "");

  // Aliases and hidden commands are found too.
  ASSERT_TRUE(Run({"o", "secret"}).ok());
  EXPECT_EQ(call_.full_name, "skyctl catalog offering secret");
  ASSERT_TRUE(Run({"old"}).ok());
  EXPECT_EQ(call_.full_name, "skyctl catalog old");
  EXPECT_EQ(call_.count, 3);
}

TEST_F(AppTest, ReturnsTheActionsError) {
  app_.commands[0].action = [](Context&) { return base::Error::New("boom"); };
  EXPECT_EQ(Run({"search"}).message(), "boom");
}

TEST_F(AppTest, ShowsHelpInsteadOfRunning) {
  struct Case {
    Strings words;
    Strings help_of;
  };
  // A help option acts at the level where it stands: "--help get" shows the app's page and
  // "offering --help list" the group's, without going on to the later word. A group named without
  // a subcommand shows its own page.
  const Case cases[] = {
      {{}, {}},
      {{"help"}, {}},
      {{"-h"}, {}},
      {{"--help", "get"}, {}},
      {{"offering"}, {"offering"}},
      {{"offering", "--help", "list"}, {"offering"}},
      {{"offering", "help"}, {"offering"}},
      {{"offering", "help", "list"}, {"offering", "list"}},
      {{"get", "-c", "x", "-h"}, {"get"}},
      {{"get", "--help=true"}, {"get"}},
      {{"help", "help"}, {"help"}},
  };
  for (const Case& c : cases) {
    // Must come before the run under test, since HelpOf runs the app itself and overwrites out_.
    std::string want = HelpOf(c.help_of);
    base::Error error = Run(c.words);
    EXPECT_TRUE(error.ok()) << error.message();
    EXPECT_EQ(out_.str(), want) << ::testing::PrintToString(c.words);
  }
  // Still zero after every row, including the HelpOf runs, so no action was started.
  EXPECT_EQ(call_.count, 0);
}

TEST_F(AppTest, UnknownWordGoesToTheHookWithTheLevelsContext) {
  std::vector<std::pair<std::string, std::string>> seen;  // full name of the level, word
  app_.command_not_found = [&](Context& ctx, const std::string& word) {
    seen.emplace_back(ctx.FullName(), word);
    EXPECT_TRUE(ctx.ShowHelp().ok());
  };
  EXPECT_TRUE(Run({"nope", "x"}).ok());
  EXPECT_EQ(out_.str(), AppHelp(app_));
  EXPECT_TRUE(Run({"offering", "nope"}).ok());
  EXPECT_TRUE(Run({"help", "nope"}).ok());
  EXPECT_TRUE(Run({"offering", "help", "nope"}).ok());
  EXPECT_TRUE(Run({""}).ok());
  using Seen = std::vector<std::pair<std::string, std::string>>;
  // A word after help is reported at the level that help belongs to, just like the bare word. An
  // empty word also counts as unknown.
  EXPECT_EQ(seen, (Seen{{"skyctl catalog", "nope"},
                        {"skyctl catalog offering", "nope"},
                        {"skyctl catalog", "nope"},
                        {"skyctl catalog offering", "nope"},
                        {"skyctl catalog", ""}}));
  EXPECT_EQ(call_.count, 0);
}

TEST_F(AppTest, UnknownWordWithoutHookIsAnError) {
  EXPECT_EQ(Run({"nope"}).message(), "No help topic for 'nope'");
  EXPECT_EQ(Run({"offering", "help", "nope"}).message(), "No help topic for 'nope'");
}

TEST_F(AppTest, ParseErrorPrintsIncorrectUsageAndHelpAndSkipsTheAction) {
  struct Case {
    Strings words;
    std::string error;
    Strings help_of;
  };
  // Messages name the option with one dash even if two were typed, but bad syntax is quoted as
  // typed. The page shown is that of the level that met the bad option, so "offering --x list"
  // gives the page of offering.
  const Case cases[] = {
      {{"get", "--nope"}, "flag provided but not defined: -nope", {"get"}},
      {{"get", "x", "--catalog"}, "flag needs an argument: -catalog", {"get"}},
      {{"get", "--public=maybe"},
       "invalid boolean value \"maybe\" for -public: parse error",
       {"get"}},
      {{"offering", "--x", "list"}, "flag provided but not defined: -x", {"offering"}},
      {{"---x"}, "bad flag syntax: ---x", {}},
  };
  for (const Case& c : cases) {
    std::string want = "Incorrect Usage: " + c.error + "\n\n" + HelpOf(c.help_of);
    EXPECT_EQ(Run(c.words).message(), c.error);
    EXPECT_EQ(out_.str(), want);
  }
  EXPECT_EQ(call_.count, 0);
}

TEST_F(AppTest, CompletionListsTheCandidatesOfTheLevelReached) {
  const std::string flag(kCompletionFlag);
  struct Case {
    Strings words;
    std::string want;
  };
  // Groups list their subcommands with aliases, leaves their options by long name. An unknown word
  // leaves the walk at the level reached, and an option still waiting for its value, as in "get
  // -c", is no error. The hidden commands old and secret do not appear.
  const Case cases[] = {
      {{flag}, "search\ncreate\nget\nofferings\noffering\no\nhelp\nh\n"},
      {{"offering", flag}, "list\nget\nhelp\nh\n"},
      {{"offering", "nope", flag}, "list\nget\nhelp\nh\n"},
      {{"get", "-c", flag}, "--catalog\n--output\n--public\n"},
      {{"search", flag}, "--region\n--global\n"},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(Run(c.words).ok());
    EXPECT_EQ(out_.str(), c.want) << ::testing::PrintToString(c.words);
  }
  EXPECT_EQ(call_.count, 0);

  // With completion off the word is parsed like any other option, and get does not declare it.
  app_.enable_completion = false;
  EXPECT_EQ(Run({"get", flag}).message(),
            "flag provided but not defined: -generate-bash-completion");
}

TEST_F(AppTest, EmptyArgumentListShowsAppHelp) {
  out_.str("");
  // Calls the app directly, because the fixture's Run would add the program name.
  EXPECT_TRUE(app_.Run({}).ok());
  EXPECT_EQ(out_.str(), AppHelp(app_));
}

}  // namespace
}  // namespace cli
