/*
 * Carries out the user's messages and questions on three streams. The printf-style methods of UI
 * format their text and hand it to the matching virtual method, so an implementation supplies only
 * the plain forms. In terminalUI the questions go through Prompt or ChoicesPrompt, which build a
 * terminal::Prompt on the input and ordinary output, and message lines go through Say or Error.
 * Both paths pass their text through Shown first; tables and text sent to Writer do not.
 */
#include "sdk/terminal/ui.h"

#include <cstdarg>
#include <iostream>
#include <utility>

#include "base/visible_text.h"
#include "sdk/i18n/i18n.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/format.h"
#include "sdk/terminal/input.h"

namespace sdk::terminal {
namespace {

// Messages carry names and error texts from the services next to our own colours: the colours
// stay while colours are on, every other control character is shown as an escape. (What the
// colour functions wrap has been made visible by them, colours included.)
std::string Shown(std::string_view text) {
  // With colours off, colour sequences are turned into escapes like the other control characters.
  return ColorsEnabled() ? base::VisibleTextKeepingColours(text) : base::VisibleText(text);
}

}  // namespace

// The text is complete before Ask runs, so a "%" that came in through an argument is not
// interpreted again. The other printf forms follow the same pattern.
base::Result<std::string> UI::Askf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  return Ask(text);
}

base::Result<std::string> UI::AskForPasswordf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  return AskForPassword(text);
}

base::Result<bool> UI::Confirmf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  return Confirm(text);
}

// va_start names the last fixed parameter, which is format and not default_value.
base::Result<bool> UI::ConfirmWithDefaultf(bool default_value, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  return ConfirmWithDefault(default_value, text);
}

void UI::Failedf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  Failed(text);
}

void UI::Sayf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  Say(text);
}

base::Result<int> UI::SelectOnef(const std::vector<std::string>& choices, const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  return SelectOne(choices, text);
}

void UI::Warnf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  Warn(text);
}

// With console false, Prompt::Read copies visible answers to the output and reads hidden ones as
// ordinary lines.
terminalUI::terminalUI(std::istream& in, std::ostream& out, std::ostream& err_out)
    : terminalUI(in, out, err_out, false) {}

terminalUI::terminalUI(std::istream& in, std::ostream& out, std::ostream& err_out, bool console)
    : in_(in), out_(out), err_out_(err_out), console_(console) {}

base::Result<std::string> terminalUI::Ask(std::string_view message) {
  std::string answer;
  PromptOptions options;
  // The answer starts out empty, so showing it as a default would only add " ()" to the message.
  options.hide_default = true;
  options.no_loop = true;
  base::Error error = Prompt(std::string(message), options).Resolve(&answer);
  if (!error.ok()) return base::Fail(error);
  return answer;
}

base::Result<std::string> terminalUI::AskForPassword(std::string_view message) {
  std::string answer;
  PromptOptions options;
  options.hide_input = true;
  options.hide_default = true;
  options.no_loop = true;
  base::Error error = Prompt(std::string(message), options).Resolve(&answer);
  if (!error.ok()) return base::Fail(error);
  return answer;
}

terminal::Prompt terminalUI::ChoicesPrompt(std::string message, std::vector<std::string> choices,
                                           const PromptOptions& options) {
  // The list is this method's own copy, so the caller's strings stay unchanged. Resolve stores the
  // converted text of a choice, which can differ from the original; SelectOne allows for that.
  for (std::string& choice : choices) choice = Shown(choice);
  return terminal::Prompt(Shown(message), std::move(choices), options, in_, out_, console_);
}

base::Result<bool> terminalUI::Confirm(std::string_view message) {
  return ConfirmWithDefault(false, message);
}

base::Result<bool> terminalUI::ConfirmWithDefault(bool default_value, std::string_view message) {
  // An empty answer leaves the destination alone, so the starting value becomes the result.
  bool answer = default_value;
  PromptOptions options;
  // This also drops the "[Y/n]" hint, so the message itself has to tell the user what the default
  // is.
  options.hide_default = true;
  // An answer such as "maybe" is returned as ErrInputNotBool instead of being asked again.
  options.no_loop = true;
  base::Error error = Prompt(std::string(message), options).Resolve(&answer);
  if (!error.ok()) return base::Fail(error);
  return answer;
}

void terminalUI::Failed(std::string_view message) {
  Error(FailureColor(sdk::i18n::T("FAILED")));
  Error(message);
  Error("");
}

void terminalUI::Ok() { Say(SuccessColor(sdk::i18n::T("OK"))); }

// The returned prompt refers to this UI's streams and must not be used after they are gone.
terminal::Prompt terminalUI::Prompt(std::string message, const PromptOptions& options) {
  return terminal::Prompt(Shown(message), {}, options, in_, out_, console_);
}

void terminalUI::Say(std::string_view text) {
  std::string line = Shown(text);
  // Added after Shown so that the line's own ending is not converted with the text.
  line += '\n';
  out_ << line;
}

base::Result<int> terminalUI::SelectOne(const std::vector<std::string>& choices,
                                        std::string_view message) {
  std::string selected;
  PromptOptions options;
  // no_loop stays off, so a wrong number is asked for again, and an error here means that reading
  // failed.
  options.hide_default = true;
  base::Error error = ChoicesPrompt(std::string(message), choices, options).Resolve(&selected);
  if (!error.ok()) return base::Fail(error);
  for (std::size_t i = 0; i < choices.size(); ++i) {
    // The prompt stored the converted text, so the original choices are converted again for the
    // comparison. Choices that look the same give the index of the first.
    if (Shown(choices[i]) == selected) return static_cast<int>(i);
  }
  // An empty answer leaves selected empty, which matches no choice that has text.
  return -1;
}

std::unique_ptr<terminal::Table> terminalUI::Table(std::vector<std::string> headers) {
  return NewTable(out_, std::move(headers));
}

// Warnings go to the ordinary output, not to the error stream.
void terminalUI::Warn(std::string_view text) { Say(WarningColor(text)); }

std::ostream& terminalUI::Writer() { return out_; }

void terminalUI::Error(std::string_view text) {
  std::string line = Shown(text);
  line += '\n';
  err_out_ << line;
}

void terminalUI::Errorf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  const std::string text = VSprintf(format, args);
  va_end(args);
  Error(text);
}

// Whether the input is a console is determined once, here, and holds for all prompts of this UI.
std::unique_ptr<UI> NewStdUI() {
  return std::make_unique<terminalUI>(std::cin, std::cout, std::cerr, StdinIsConsole());
}

}  // namespace sdk::terminal
