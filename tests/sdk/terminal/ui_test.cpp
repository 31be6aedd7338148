#include "sdk/terminal/ui.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "sdk/terminal/color.h"

namespace sdk::terminal {
namespace {

class UITest : public ::testing::Test {
 protected:
  UITest() : previous_(ColorsEnabled()) { SetColorsEnabled(false); }
  ~UITest() override { SetColorsEnabled(previous_); }

  void Input(const std::string& text) {
    in_.clear();
    in_.str(text);
  }

  std::istringstream in_;
  std::ostringstream out_;
  std::ostringstream err_;
  terminalUI ui_{in_, out_, err_};

 private:
  bool previous_;
};

TEST_F(UITest, SayWritesPlainTextAsIsAndFormatsOnlyTheFormVariant) {
  ui_.Say("100% done %s");
  ui_.Sayf("%d%% of %s", 5, "x");
  ui_.Sayf("%s", std::string(5000, 'y').c_str());
  EXPECT_EQ(out_.str(), "100% done %s\n5% of x\n" + std::string(5000, 'y') + "\n");
  EXPECT_EQ(err_.str(), "");
}

TEST_F(UITest, FailedWritesMarkerMessageAndEmptyLineOnTheErrorStream) {
  SetColorsEnabled(true);
  ui_.Failed("boom 50%");
  ui_.Failedf("code %d", 7);
  EXPECT_EQ(err_.str(), "\x1b[31;1mFAILED\x1b[0m\nboom 50%\n\n\x1b[31;1mFAILED\x1b[0m\ncode 7\n\n");
  EXPECT_EQ(out_.str(), "");
}

TEST_F(UITest, MarkersAndWarningsUseTheirColors) {
  SetColorsEnabled(true);
  ui_.Ok();
  ui_.Warnf("careful %s", "now");
  ui_.Error("to err");
  EXPECT_EQ(out_.str(), "\x1b[32;1mOK\x1b[0m\n\x1b[35;1mcareful now\x1b[0m\n");
  EXPECT_EQ(err_.str(), "to err\n");
}

TEST_F(UITest, ControlCharactersInMessagesAreShownAndColoursKept) {
  SetColorsEnabled(true);
  const std::string hostile = "name\x1b[2J\x1b]0;t\x07\r";
  ui_.Say("Created " + EntityNameColor(hostile));
  ui_.Failed("The service said: " + hostile);
  Input("2\n");
  auto index = ui_.SelectOne({"a\x1b[2J", "b\rb"}, "Pick " + hostile);
  ASSERT_TRUE(index.has_value());
  EXPECT_EQ(*index, 1);
  const std::string shown = "name\\x1b[2J\\x1b]0;t\\x07\\x0d";
  EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')),
            "Created " + EntityNameColor(shown));
  EXPECT_NE(out_.str().find("1. a\\x1b[2J\n2. b\\x0db\n"), std::string::npos) << out_.str();
  EXPECT_EQ(err_.str(), "\x1b[31;1mFAILED\x1b[0m\nThe service said: " + shown + "\n\n");
}

TEST_F(UITest, ColourSequencesFromTheServicesAreShownColoursOnOrOff) {
  // A name that conceals itself or paints black on black, in a message next to the UI's own
  // colours: with colours off nothing is obeyed; with colours on only the UI's own are.
  const std::string hostile = "\x1b[8mhidden\x1b[30;40m";
  const std::string shown = "\\x1b[8mhidden\\x1b[30;40m";
  SetColorsEnabled(false);
  ui_.Say("Created " + EntityNameColor(hostile) + " from \x1b[36;1m" + hostile);
  ui_.Failed("The service said: " + hostile);
  EXPECT_EQ(out_.str(), "Created " + shown + " from \\x1b[36;1m" + shown + "\n");
  EXPECT_EQ(err_.str(), "FAILED\nThe service said: " + shown + "\n\n");

  out_.str("");
  err_.str("");
  SetColorsEnabled(true);
  ui_.Say("Created " + EntityNameColor(hostile) + " from " + hostile);
  ui_.Failed("The service said: " + hostile);
  EXPECT_EQ(out_.str(), "Created \x1b[36;1m" + shown + "\x1b[0m from " + shown + "\n");
  EXPECT_EQ(err_.str(), "\x1b[31;1mFAILED\x1b[0m\nThe service said: " + shown + "\n\n");
}

TEST_F(UITest, TableAndWriterUseTheOrdinaryOutput) {
  auto table = ui_.Table({"A"});
  table->Add({"1"});
  table->Print();
  ui_.Writer() << "{}";
  EXPECT_EQ(out_.str(), "A   \n1   \n{}");
}

TEST_F(UITest, ConfirmTakesYesNoAndStopsAtTheFirstError) {
  Input("YES\n");
  EXPECT_EQ(ui_.Confirm("Sure?"), true);
  EXPECT_EQ(out_.str(), "Sure?> YES\n");

  Input("\n");
  EXPECT_EQ(ui_.ConfirmWithDefault(true, "Sure?"), true);

  Input("maybe\nyes\n");
  auto answer = ui_.Confirmf("Delete %s?", "x");
  ASSERT_FALSE(answer.has_value());
  EXPECT_TRUE(answer.error().Is(ErrInputNotBool()));
}

TEST_F(UITest, SelectOneAsksAgainUntilTheNumberIsInRange) {
  SetColorsEnabled(true);
  Input("4\n2\n");
  auto index = ui_.SelectOne({"a", "b", "c"}, "Pick");
  ASSERT_TRUE(index.has_value()) << index.error().message();
  EXPECT_EQ(*index, 1);
  const std::string prompt = "Pick\n1. a\n2. b\n3. c\nEnter a number\x1b[36;1m>\x1b[0m ";
  EXPECT_EQ(out_.str(), prompt + "4\n\x1b[31;1mPlease enter a number between 1 to 3.\x1b[0m\n" +
                            prompt + "2\n");
}

TEST_F(UITest, SelectOneGivesMinusOneForEmptyAndAnErrorForNoInput) {
  Input("\n");
  EXPECT_EQ(ui_.SelectOne({"a"}, "Pick"), -1);
  Input("");
  auto index = ui_.SelectOne({"a"}, "Pick");
  ASSERT_FALSE(index.has_value());
  EXPECT_EQ(index.error().message(), "Could not read from input: EOF");
}

TEST_F(UITest, AskAndAskForPasswordReturnTheAnswer) {
  Input("  value \nsecret\n");
  EXPECT_EQ(ui_.Askf("Name for %s", "x"), "value");
  EXPECT_EQ(ui_.AskForPassword("Password"), "secret");
  EXPECT_EQ(out_.str(), "Name for x> value\nPassword> \n");
}

}  // namespace
}  // namespace sdk::terminal
