#include "sdk/terminal/color.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "base/visible_text.h"
#include "support/test_util.h"

namespace sdk::terminal {
namespace {

// Sets the colour switch for one test and puts the previous value back.
class ColorSwitch {
 public:
  explicit ColorSwitch(bool on) : previous_(ColorsEnabled()) { SetColorsEnabled(on); }
  ~ColorSwitch() { SetColorsEnabled(previous_); }

 private:
  bool previous_;
};

TEST(ColorTest, FixedColorsWrapTextInTheirCodes) {
  ColorSwitch on(true);
  struct Case {
    std::string (*color)(std::string_view);
    const char* codes;
  };
  const Case cases[] = {
      {HeaderColor, "1"},      {CommandColor, "33;1"},
      {AdvisoryColor, "33;1"}, {FailureColor, "31;1"},
      {SuccessColor, "32;1"},  {EntityNameColor, "36;1"},
      {PromptColor, "36;1"},   {TableContentHeaderColor, "36;1"},
      {WarningColor, "35;1"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.color("x"), std::string("\x1b[") + c.codes + "mx\x1b[0m");
    // The screen's last pass keeps exactly what the colour functions write.
    EXPECT_EQ(base::VisibleTextKeepingColours(c.color("x")), c.color("x")) << c.codes;
  }
  for (const Color& color : {Color{Attribute::kFgHiYellow, Attribute::kBold},
                             Color{Attribute::kFgYellow}}) {
    const std::string shown = Colorize("cmd", color);
    EXPECT_EQ(shown, "\x1b[" + color.Codes() + "mcmd\x1b[0m");
    EXPECT_EQ(base::VisibleTextKeepingColours(shown), shown) << color.Codes();
  }
}

TEST(ColorTest, WhatIsColouredIsShownNotObeyed) {
  ColorSwitch on(true);
  EXPECT_EQ(EntityNameColor("\x1b[8mname\x1b[36;1m"), "\x1b[36;1m\\x1b[8mname\\x1b[36;1m\x1b[0m");
}

TEST(ColorTest, ColorsOffLeaveTextUnchanged) {
  ColorSwitch off(false);
  EXPECT_EQ(FailureColor("FAILED"), "FAILED");
  EXPECT_EQ(Colorize("50%", Color{Attribute::kFgRed}), "50%");
}

TEST(ColorTest, ColorDecisionFollowsTheSettingThenTheTerminal) {
  struct Case {
    const char* setting;
    bool terminal;
    bool no_color;
    bool want;
  };
  const Case cases[] = {
      {"false", true, false, false}, {"true", false, false, true}, {"", true, false, true},
      {"", false, false, false},     {"yes", false, false, false}, {"TRUE", false, false, false},
      {"FALSE", true, false, true},
      // NO_COLOR turns colour off on a terminal, never on, and an explicit setting outranks it.
      {"", true, true, false},       {"yes", true, true, false},   {"", false, true, false},
      {"true", true, true, true},    {"true", false, true, true},  {"false", true, true, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ColorsWanted(c.setting, c.terminal, c.no_color), c.want)
        << "setting '" << c.setting << "' terminal " << c.terminal << " NO_COLOR " << c.no_color;
  }
}

TEST(ColorTest, InitReadsTheFirstNonEmptyColorVariable) {
  ColorSwitch keep(false);
  struct Case {
    std::optional<std::string> current;
    std::optional<std::string> old;
    bool want;
  };
  // Standard output of a test is not relied on: only "true" and "false" decide alone.
  const Case cases[] = {
      {"true", std::nullopt, true},
      {"false", "true", false},
      {"", "true", true},
      {std::nullopt, "false", false},
  };
  for (const Case& c : cases) {
    base::MapEnvironment env;
    if (c.current) env.Set("SKYCTL_COLOR", *c.current);
    if (c.old) env.Set("NIMBRA_COLOR", *c.old);
    env.Set("NO_COLOR", "1");  // outranked by either variable
    SetColorsEnabled(!c.want);
    InitColorSupport(env);
    EXPECT_EQ(ColorsEnabled(), c.want)
        << c.current.value_or("<unset>") << " / " << c.old.value_or("<unset>");
  }
}

TEST(ColorTest, DecolorizeRemovesColorAndEraseSequencesOnly) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"\x1b[1mName\x1b[0m", "Name"},
      {"a\x1b[31;1mb\x1b[0mc", "abc"},
      {"\x1b[Kline\x1b[|", "line"},
      {"\x1b[m", ""},
      {"\x1b[1;2;3mx", "\x1b[1;2;3mx"},  // three numbers are not a colour of ours
      {"\x1b[123mx", "\x1b[123mx"},
      {"\xff\x1b[1mx\x1b[0m", "\xffx"},  // bytes that are not UTF-8 do not stop the search
  };
  for (const Case& c : cases) EXPECT_EQ(Decolorize(c.in), c.out);
}

}  // namespace
}  // namespace sdk::terminal
