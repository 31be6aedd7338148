#pragma once
// Terminal colours: the process-wide colour switch, colour values made of attribute codes, the
// fixed colours of the kit's output, and removing colour sequences from a text.

#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"

namespace sdk::terminal {

/// A display attribute code, as written between ESC "[" and "m".
enum class Attribute : int {
  kReset = 0,
  kBold = 1,
  kFaint = 2,
  kItalic = 3,
  kUnderline = 4,
  kFgBlack = 30,
  kFgRed = 31,
  kFgGreen = 32,
  kFgYellow = 33,
  kFgBlue = 34,
  kFgMagenta = 35,
  kFgCyan = 36,
  kFgWhite = 37,
  kFgHiBlack = 90,
  kFgHiRed = 91,
  kFgHiGreen = 92,
  kFgHiYellow = 93,
  kFgHiBlue = 94,
  kFgHiMagenta = 95,
  kFgHiCyan = 96,
  kFgHiWhite = 97,
};

/// A colour: the attribute codes of its start sequence, in order.
class Color {
 public:
  /// A colour of the given attributes, written in this order ({kFgHiYellow, kBold} = "93;1").
  Color(std::initializer_list<Attribute> attributes) : attributes_(attributes) {}

  /// The codes joined by ";" ("33;1").
  std::string Codes() const;
  /// `text` made visible (base::VisibleText) between the start sequence and the reset sequence;
  /// unchanged when colours are off.
  std::string Sprint(std::string_view text) const;
  /// `shown`, text already made visible, between the start and the reset sequence as it is:
  /// colour sequences it holds (the lines of a table printed into another) stay. Unchanged when
  /// colours are off.
  std::string SprintShown(std::string_view shown) const;

 private:
  std::vector<Attribute> attributes_;
};

/// Whether colour sequences are written (the process-wide colour switch).
bool ColorsEnabled();
/// Sets the process-wide colour switch; done once at start-up, and by tests.
void SetColorsEnabled(bool enabled);
/// The colour decision for a colour setting ("false" turns colour off, "true" forces it on,
/// anything else leaves it to whether standard output is a terminal, unless `no_color`, the
/// common NO_COLOR convention, turns it off).
bool ColorsWanted(std::string_view setting, bool stdout_is_terminal, bool no_color = false);
/// Sets the colour switch from SKYCTL_COLOR (else NIMBRA_COLOR) of `env`, a non-empty NO_COLOR
/// and the terminal test of standard output. Called once at start-up.
void InitColorSupport(const base::Environment& env);

/// `text` in the given colour (unchanged when colours are off).
std::string Colorize(std::string_view text, const Color& color);
/// Bold: table headers.
std::string HeaderColor(std::string_view text);
/// Bold yellow: command names.
std::string CommandColor(std::string_view text);
/// Bold yellow: advice to the user.
std::string AdvisoryColor(std::string_view text);
/// Bold red: the failure marker and prompt complaints.
std::string FailureColor(std::string_view text);
/// Bold green: the success marker.
std::string SuccessColor(std::string_view text);
/// Bold cyan: names of things inside messages.
std::string EntityNameColor(std::string_view text);
/// Bold cyan: the prompt's ">" sign.
std::string PromptColor(std::string_view text);
/// Bold cyan: the first column of table rows.
std::string TableContentHeaderColor(std::string_view text);
/// TableContentHeaderColor for a cell the table has already made visible (Color::SprintShown).
std::string ShownTableContentHeaderColor(std::string_view shown);
/// Bold magenta: warnings.
std::string WarningColor(std::string_view text);

/// `text` without colour and erase-line sequences.
std::string Decolorize(std::string_view text);

}  // namespace sdk::terminal
