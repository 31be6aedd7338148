#pragma once
// Interactive prompts: ask for one value (yes/no, number, text) or for one of numbered
// choices, checking the answer and asking again until it is valid unless told not to.

#include <cstddef>
#include <functional>
#include <istream>
#include <ostream>
#include <string>
#include <variant>
#include <vector>

#include "base/error.h"

namespace sdk::terminal {

/// How a prompt behaves.
struct PromptOptions {
  /// An empty answer is an error instead of keeping the current value.
  bool required = false;
  /// Do not echo the answer (passwords).
  bool hide_input = false;
  /// Do not show the current value in the prompt.
  bool hide_default = false;
  /// Return the first error instead of asking again.
  bool no_loop = false;
  /// Checks a non-empty answer before it is taken; an error rejects it. May be empty.
  std::function<base::Error(const std::string& answer)> validate_func;
};

/// Where a prompt stores the answer; its current value is the default shown and kept.
using Destination = std::variant<bool*, signed char*, short*, int*, long*, long long*,
                                 unsigned char*, unsigned short*, unsigned int*, unsigned long*,
                                 unsigned long long*, float*, double*, std::string*>;

/// "input is empty": a required answer was empty.
const base::Error& ErrInputEmpty();
/// "input is not a number": an integer was expected.
const base::Error& ErrInputNotNumber();
/// "input is not a floating point number": a number was expected.
const base::Error& ErrInputNotFloatNumber();
/// "input must be 'y', 'n', 'yes' or 'no'": a yes/no answer was expected.
const base::Error& ErrInputNotBool();
/// "input is out of range": the chosen number is not one of the choices.
const base::Error& ErrInputOutOfRange();

/// One question to the user, free-text or with numbered choices.
class Prompt {
 public:
  /// A prompt reading answers from `reader` and writing to `writer`; `console` says that the
  /// reader is the standard input on an interactive terminal.
  Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
         std::istream& reader, std::ostream& writer, bool console);

  /// Asks until an answer is accepted (or once, with no_loop) and stores it in `destination`.
  /// A prompt with choices accepts only a std::string destination.
  base::Error Resolve(Destination destination);
  /// A null destination: always the "invalid destination: nil" error.
  base::Error Resolve(std::nullptr_t);

 private:
  base::Error ResolveValue(const Destination& destination);
  base::Error ResolveChoice(std::string* destination);
  base::Error InvalidNil() const;
  // Writes the prompt and reads one answer.
  base::Result<std::string> Ask(const std::string& text);
  base::Result<std::string> Read();
  void Complain(const std::string& text);

  std::string message_;
  std::vector<std::string> choices_;
  PromptOptions options_;
  std::istream& reader_;
  std::ostream& writer_;
  bool console_;
};

/// A free-text prompt on the standard input and output.
Prompt NewPrompt(std::string message, PromptOptions options);
/// A numbered-choice prompt on the standard input and output.
Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                        PromptOptions options);

}  // namespace sdk::terminal
