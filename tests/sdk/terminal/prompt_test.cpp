/*
 * Drives prompts from prepared input and compares the transcript as well as the stored value.
 * Resolve writes the question with the current value as default, reads an answer, converts it to
 * the type of the destination and stores it only if it is acceptable. A bad answer is explained
 * and asked again, or returned as an error when no_loop is set. With choices given, the answer is
 * a number that selects one of the listed strings.
 */
#include "sdk/terminal/prompt.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "sdk/terminal/color.h"

namespace sdk::terminal {
namespace {

// A prompt over string streams with colours off, so the transcript is plain text.
class PromptTest : public ::testing::Test {
 protected:
  // The colour switch is global, so its old value is saved before it is turned off and the
  // destructor puts it back for other tests.
  PromptTest() : previous_(ColorsEnabled()) { SetColorsEnabled(false); }
  ~PromptTest() override { SetColorsEnabled(previous_); }

  Prompt Make(std::string message, PromptOptions options, std::string input,
              std::vector<std::string> choices = {}) {
    // Clears the end-of-input state an earlier prompt may have left, without which reads of the
    // new text would fail. The output is not reset, so transcripts of several prompts in a test
    // add up.
    in_.clear();
    in_.str(std::move(input));
    return Prompt(std::move(message), std::move(choices), std::move(options), in_, out_, false);
  }

  static PromptOptions NoLoop() {
    PromptOptions options;
    options.no_loop = true;
    return options;
  }

  std::istringstream in_;
  std::ostringstream out_;

 private:
  bool previous_;
};

TEST_F(PromptTest, InvalidAnswerIsExplainedAndAskedAgain) {
  int count = 0;
  base::Error error = Make("Count", {}, "abc\n42\n").Resolve(&count);
  ASSERT_TRUE(error.ok()) << error.message();
  EXPECT_EQ(count, 42);
  // Answers appear in the transcript although nobody typed them: the prompt writes back what it
  // read from the stream. The default stays at 0 because the refused answer changed nothing.
  EXPECT_EQ(out_.str(),
            "Count (0)> abc\n"
            "Please enter a valid number.\n"
            "Count (0)> 42\n");
}

TEST_F(PromptTest, NoLoopReturnsTheConversionError) {
  struct Case {
    std::string input;
    Destination destination;
    const base::Error& want;
  };
  bool flag = false;
  long number = 0;
  signed char small = 0;
  unsigned int positive = 0;
  double ratio = 0;
  const Case cases[] = {
      {"maybe\n", &flag, ErrInputNotBool()},    {"12x\n", &number, ErrInputNotNumber()},
      {"300\n", &small, ErrInputNotNumber()},  // does not fit: never cut down
      {"-1\n", &positive, ErrInputNotNumber()}, {"1.5.2\n", &ratio, ErrInputNotFloatNumber()},
  };
  for (const Case& c : cases) {
    // Each input holds a single line, and no_loop makes the first bad answer come back as an
    // error.
    base::Error error = Make("Q", NoLoop(), c.input).Resolve(c.destination);
    EXPECT_TRUE(error.Is(c.want)) << c.input << ": " << error.message();
  }
}

TEST_F(PromptTest, ConvertsAnswersIntoTheDestinationType) {
  bool flag = false;
  ASSERT_TRUE(Make("Q", NoLoop(), "YES\n").Resolve(&flag).ok());
  EXPECT_TRUE(flag);
  ASSERT_TRUE(Make("Q", NoLoop(), "No\n").Resolve(&flag).ok());
  EXPECT_FALSE(flag);

  // The answer needs more than 32 bits, and a leading plus sign is accepted.
  int64_t big = 0;
  ASSERT_TRUE(Make("Q", NoLoop(), "+9000000000\n").Resolve(&big).ok());
  EXPECT_EQ(big, 9000000000);
  // A one-byte destination is treated as a number, not as a character; 255 is the largest value it
  // holds.
  uint8_t byte = 0;
  ASSERT_TRUE(Make("Q", NoLoop(), "255\n").Resolve(&byte).ok());
  EXPECT_EQ(byte, 255);
  float ratio = 0;
  ASSERT_TRUE(Make("Q", NoLoop(), "-1.5e2\n").Resolve(&ratio).ok());
  EXPECT_EQ(ratio, -150.0f);
  std::string text;
  ASSERT_TRUE(Make("Q", NoLoop(), "  two words \n").Resolve(&text).ok());
  EXPECT_EQ(text, "two words");
}

TEST_F(PromptTest, PromptTextShowsTheCurrentValue) {
  struct Case {
    PromptOptions options;
    Destination destination;
    std::string want;
  };
  bool yes = true;
  bool no = false;
  int number = 7;
  double tiny = 0.0001;
  double huge = 1e21;
  double large = 1e20;
  std::string text = "50%";
  PromptOptions required;
  required.required = true;
  PromptOptions hidden;
  hidden.hide_default = true;
  // The capital letter marks the current yes or no. A required prompt offers no default, so it
  // shows [y/n] or no value at all, and hide_default drops the brackets altogether. Floating point
  // values are written out in full at 1e20 but with an exponent at 1e21.
  const Case cases[] = {
      {{}, &yes, "Q [Y/n]> "},
      {{}, &no, "Q [y/N]> "},
      {required, &yes, "Q [y/n]> "},
      {hidden, &yes, "Q> "},
      {{}, &number, "Q (7)> "},
      {required, &number, "Q> "},
      {{}, &tiny, "Q (0.0001)> "},
      {{}, &huge, "Q (1e+21)> "},
      {{}, &large, "Q (100000000000000000000)> "},
      {{}, &text, "Q (50%)> "},
  };
  for (const Case& c : cases) {
    out_.str("");
    // The result is ignored on purpose: a required prompt refuses the empty answer, asks again and
    // then fails at the end of the input. Only the text before the first newline matters here.
    Make("Q", c.options, "\n").Resolve(c.destination);
    EXPECT_EQ(out_.str().substr(0, out_.str().find('\n')), c.want);
  }
}

TEST_F(PromptTest, EmptyAnswerKeepsTheValueUnlessRequired) {
  std::string text = "keep";
  ASSERT_TRUE(Make("Name", {}, "\n").Resolve(&text).ok());
  EXPECT_EQ(text, "keep");

  PromptOptions required;
  required.required = true;
  ASSERT_TRUE(Make("Name", required, "\nvalue\n").Resolve(&text).ok());
  EXPECT_EQ(text, "value");
  // Holds both prompts: the first shows the default and accepts the empty line, while the required
  // one hides "keep", complains about the empty line and asks once more.
  EXPECT_EQ(out_.str(), "Name (keep)> \nName> \nPlease enter value.\nName> value\n");

  required.no_loop = true;
  EXPECT_TRUE(Make("Name", required, "\n").Resolve(&text).Is(ErrInputEmpty()));
}

TEST_F(PromptTest, ValidationErrorTextIsShownAndTheValueKept) {
  PromptOptions options;
  options.hide_default = true;
  // An empty Error means the answer is accepted; the text of any other is shown before the
  // question is repeated. "ab" has two characters and fails, "abc" passes.
  options.validate_func = [](const std::string& answer) {
    return answer.size() < 3 ? base::Error::New("too short") : base::Error();
  };
  std::string text;
  ASSERT_TRUE(Make("Name", options, "ab\nabc\n").Resolve(&text).ok());
  EXPECT_EQ(text, "abc");
  EXPECT_EQ(out_.str(), "Name> ab\ntoo short\nName> abc\n");
}

TEST_F(PromptTest, ReadFailureEndsThePrompt) {
  std::string text;
  // The input ends at once. This ends the prompt even though looping is on, since asking again
  // could never succeed.
  base::Error error = Make("Name", {}, "").Resolve(&text);
  EXPECT_EQ(error.message(), "Could not read from input: EOF");
}

TEST_F(PromptTest, BadDestinationsAreReportedBeforeAnythingIsWritten) {
  EXPECT_EQ(Make("Q", {}, "1\n").Resolve(static_cast<int*>(nullptr)).message(),
            "Q (invalid destination: nil)");
  EXPECT_EQ(Make("Q", {}, "1\n").Resolve(nullptr).message(), "Q (invalid destination: nil)");
  int number = 0;
  // Choices are stored as strings, so an int destination is refused here although it is fine for a
  // plain question.
  EXPECT_EQ(Make("Pick", {}, "1\n", {"a"}).Resolve(&number).message(),
            "Pick (unsupported destination type: int*)");
  EXPECT_EQ(Make("Pick", {}, "1\n", {"a"}).Resolve(static_cast<std::string*>(nullptr)).message(),
            "Pick (invalid destination: nil)");
  // Covers all four calls above, as out_ is never reset in between.
  EXPECT_EQ(out_.str(), "");
}

TEST_F(PromptTest, ChoicesListTheOptionsAndMarkTheCurrentOne) {
  std::string current = "b";
  // The current value "b" stands at positions 2 and 3, and the later one is shown as the default.
  ASSERT_TRUE(Make("Pick", {}, "1\n", {"a", "b", "b"}).Resolve(&current).ok());
  EXPECT_EQ(current, "a");
  EXPECT_EQ(out_.str(), "Pick\n1. a\n2. b\n3. b\nEnter a number (3)> 1\n");

  out_.str("");
  // A current value that is not among the choices leaves the brackets empty, and an empty answer
  // still keeps it.
  std::string none = "zzz";
  ASSERT_TRUE(Make("Pick", {}, "\n", {"a"}).Resolve(&none).ok());
  EXPECT_EQ(none, "zzz");
  EXPECT_EQ(out_.str(), "Pick\n1. a\nEnter a number ()> \n");
}

TEST_F(PromptTest, ChoiceErrorsWithNoLoop) {
  std::string text;
  EXPECT_TRUE(Make("P", NoLoop(), "x\n", {"a"}).Resolve(&text).Is(ErrInputNotNumber()));
  // Numbering starts at 1, so 0 is a valid number but out of range.
  EXPECT_TRUE(Make("P", NoLoop(), "0\n", {"a"}).Resolve(&text).Is(ErrInputOutOfRange()));
  PromptOptions required = NoLoop();
  required.required = true;
  EXPECT_TRUE(Make("P", required, "\n", {"a"}).Resolve(&text).Is(ErrInputEmpty()));
}

TEST_F(PromptTest, HiddenInputFromAPipeIsNotEchoed) {
  PromptOptions options;
  options.hide_input = true;
  options.hide_default = true;
  std::string secret;
  ASSERT_TRUE(Make("Password", options, "s3cret\n").Resolve(&secret).ok());
  EXPECT_EQ(secret, "s3cret");
  // The answer is missing, unlike in the other transcripts, but the newline is still written so
  // that later output starts on a fresh line.
  EXPECT_EQ(out_.str(), "Password> \n");
}

// The exact wording is fixed here because the prompt shows these texts to the user, as "Please
// ..." sentences or inside returned errors.
TEST(PromptErrorTest, ErrorTexts) {
  EXPECT_EQ(ErrInputEmpty().message(), "input is empty");
  EXPECT_EQ(ErrInputNotNumber().message(), "input is not a number");
  EXPECT_EQ(ErrInputNotFloatNumber().message(), "input is not a floating point number");
  EXPECT_EQ(ErrInputNotBool().message(), "input must be 'y', 'n', 'yes' or 'no'");
  EXPECT_EQ(ErrInputOutOfRange().message(), "input is out of range");
}

}  // namespace
}  // namespace sdk::terminal
