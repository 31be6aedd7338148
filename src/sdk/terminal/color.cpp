/*
 * Wraps text in terminal colour sequences while the process-wide switch is on, and strips such
 * sequences again. The fixed-colour helpers go through Wrap to Color::Sprint, except
 * ShownTableContentHeaderColor, which calls SprintShown directly. The switch starts off, so
 * InitColorSupport or SetColorsEnabled has to run before any colour appears.
 */
#include "sdk/terminal/color.h"

#include <re2/re2.h>
#include <unistd.h>

#include <atomic>

#include "base/visible_text.h"
#include "sdk/env.h"

namespace sdk::terminal {
namespace {

constexpr char kEscape = '\x1b';

// The colour library's global switch. Off until start-up decides.
std::atomic<bool> colors_enabled{false};

std::string Wrap(std::string_view text, std::initializer_list<Attribute> attributes) {
  return Color(attributes).Sprint(text);
}

}  // namespace

std::string Color::Codes() const {
  std::string codes;
  for (Attribute a : attributes_) {
    if (!codes.empty()) codes += ';';
    codes += std::to_string(static_cast<int>(a));
  }
  return codes;
}

std::string Color::Sprint(std::string_view text) const {
  if (!ColorsEnabled()) return std::string(text);
  // What is coloured is often a name from a service: its own sequences are shown, not obeyed.
  return SprintShown(base::VisibleText(text));
}

std::string Color::SprintShown(std::string_view shown) const {
  if (!ColorsEnabled()) return std::string(shown);
  std::string result;
  // The start sequence needs 3 bytes besides its codes and the reset 4, which leaves 9 for the
  // codes; "33;1" takes 4. Longer codes only cost a reallocation.
  result.reserve(shown.size() + 16);
  result += kEscape;
  result += '[';
  result += Codes();
  result += 'm';
  result += shown;
  result += kEscape;
  result += "[0m";
  return result;
}

// Relaxed order is enough because the flag stands alone: no other data is published through it.
bool ColorsEnabled() { return colors_enabled.load(std::memory_order_relaxed); }
void SetColorsEnabled(bool enabled) { colors_enabled.store(enabled, std::memory_order_relaxed); }

// The setting is weighed first, so "true" gives colour even when no_color is set or output is not
// a terminal. Only the exact lower-case words count; "TRUE" falls through to the last line.
bool ColorsWanted(std::string_view setting, bool stdout_is_terminal, bool no_color) {
  if (setting == "false") return false;
  if (setting == "true") return true;
  return stdout_is_terminal && !no_color;
}

void InitColorSupport(const base::Environment& env) {
  SetColorsEnabled(ColorsWanted(EnvColor().Get(env), isatty(STDOUT_FILENO),
                                !env.Get("NO_COLOR").empty()));
}

std::string Colorize(std::string_view text, const Color& color) { return color.Sprint(text); }

std::string HeaderColor(std::string_view text) { return Wrap(text, {Attribute::kBold}); }
std::string CommandColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgYellow, Attribute::kBold});
}
std::string AdvisoryColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgYellow, Attribute::kBold});
}
std::string FailureColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgRed, Attribute::kBold});
}
std::string SuccessColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgGreen, Attribute::kBold});
}
std::string EntityNameColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgCyan, Attribute::kBold});
}
std::string PromptColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgCyan, Attribute::kBold});
}
std::string TableContentHeaderColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgCyan, Attribute::kBold});
}
std::string ShownTableContentHeaderColor(std::string_view shown) {
  // Does not use Wrap, because Sprint would pass the cell through VisibleText a second time.
  return Color({Attribute::kFgCyan, Attribute::kBold}).SprintShown(shown);
}
std::string WarningColor(std::string_view text) {
  return Wrap(text, {Attribute::kFgMagenta, Attribute::kBold});
}

std::string Decolorize(std::string_view text) {
  // Latin-1 so that bytes that are not valid UTF-8 never stop a match.
  static const RE2* const kSequence = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    // Built on the first call and never deleted, so it stays usable while the process exits. It
    // matches at most two codes of one or two digits each: ESC "[33;1m", ESC "[0m" and ESC "[K"
    // are all removed.
    return new RE2("\\x1B\\[([0-9]{1,2}(;[0-9]{1,2})?)?[m|K]", options);
  }();
  std::string result(text);
  RE2::GlobalReplace(&result, *kSequence, "");
  return result;
}

}  // namespace sdk::terminal
