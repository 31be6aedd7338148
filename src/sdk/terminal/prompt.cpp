/*
 * Asks a question on a stream, turns the typed line into the type behind the caller's pointer, and
 * reports bad input as an error or asks again. Resolve rejects null pointers and sends prompts
 * with choices to ResolveChoice and the others to ResolveValue. Both build the prompt text once,
 * then loop over Ask, which writes it and calls Read, until an answer is accepted, reading fails
 * or no_loop is set. The destination is written only after an answer passes its checks, so an
 * error leaves the caller's value as it was.
 */
#include "sdk/terminal/prompt.h"

#include <unistd.h>

#include <cctype>
#include <charconv>
#include <cmath>
#include <iostream>
#include <iterator>
#include <optional>
#include <type_traits>
#include <utility>

#include "base/strings.h"
#include "sdk/i18n/i18n.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/input.h"

namespace sdk::terminal {
namespace {

using sdk::i18n::T;

// Type names for the error of a choices prompt, in the order of Destination's alternatives.
constexpr const char* kDestinationTypeNames[] = {"bool*",
                                                 "signed char*",
                                                 "short*",
                                                 "int*",
                                                 "long*",
                                                 "long long*",
                                                 "unsigned char*",
                                                 "unsigned short*",
                                                 "unsigned int*",
                                                 "unsigned long*",
                                                 "unsigned long long*",
                                                 "float*",
                                                 "double*",
                                                 "std::string*"};
// Resolve indexes the table with destination.index(). This catches a missing or extra name, but
// not names in the wrong order.
static_assert(std::size(kDestinationTypeNames) == std::variant_size_v<Destination>);

bool IsNull(const Destination& destination) {
  return std::visit([](auto* p) { return p == nullptr; }, destination);
}

// Parses the whole text as a number of type N in base 10, with an optional "+" for signed
// and floating types. nullopt when it is not one or does not fit N.
template <class N>
std::optional<N> ParseNumber(std::string_view text) {
  if constexpr (std::is_signed_v<N> || std::is_floating_point_v<N>) {
    // from_chars accepts a leading "-" but not "+", so one "+" is dropped: "+5" is read as 5.
    // "+-5" keeps its sign and is rejected, as is a lone "+".
    if (text.size() > 1 && text[0] == '+' && text[1] != '-') text.remove_prefix(1);
  }
  N value{};
  const char* end = text.data() + text.size();
  std::from_chars_result result;
  if constexpr (std::is_floating_point_v<N>) {
    result = std::from_chars(text.data(), end, value, std::chars_format::general);
  } else {
    result = std::from_chars(text.data(), end, value, 10);
  }
  // The end check refuses trailing characters, so "12x" is not taken as 12. A value too large for
  // N sets ec: 300 fails for unsigned char.
  if (text.empty() || result.ec != std::errc() || result.ptr != end) return std::nullopt;
  return value;
}

// A floating value the way it is shown as a default: shortest round-trip digits, positional
// unless the exponent is below -4 or 21 and above.
template <class F>
std::string FloatText(F value) {
  if (std::isnan(value)) return "NaN";
  if (std::isinf(value)) return value > 0 ? "+Inf" : "-Inf";
  char buffer[64];
  // The scientific form is made first because its exponent decides the layout: 1.5 gives
  // "1.5e+00", hence exponent 0 and the positional "1.5".
  auto sci = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::scientific);
  std::string scientific(buffer, sci.ptr);
  const int exponent = std::stoi(scientific.substr(scientific.find('e') + 1));
  // 1e21 stays "1e+21" while 1e20 is written out in full; 0.0001 stays positional and 0.00001
  // becomes "1e-05". These limits also keep the positional form well within the buffer.
  if (exponent < -4 || exponent >= 21) return scientific;
  auto fixed = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
  return std::string(buffer, fixed.ptr);
}

// The char-sized integers go through std::to_string and so appear as numbers, not as characters.
// PromptText handles bool before it gets here.
template <class V>
std::string ValueText(const V& value) {
  if constexpr (std::is_same_v<V, std::string>) {
    return value;
  } else if constexpr (std::is_floating_point_v<V>) {
    return FloatText(value);
  } else {
    return std::to_string(value);
  }
}

// Converts a non-empty answer into the destination.
template <class V>
base::Error Assign(const std::string& answer, V* destination) {
  if constexpr (std::is_same_v<V, bool>) {
    const std::string lowered = base::AsciiLower(answer);
    // Case is ignored, so "YES" counts as yes, but the whole answer must match: "yeah" is an
    // error.
    if (lowered == "y" || lowered == "yes") {
      *destination = true;
    } else if (lowered == "n" || lowered == "no") {
      *destination = false;
    } else {
      return ErrInputNotBool();
    }
  } else if constexpr (std::is_same_v<V, std::string>) {
    *destination = answer;
  } else if constexpr (std::is_floating_point_v<V>) {
    auto value = ParseNumber<V>(answer);
    if (!value) return ErrInputNotFloatNumber();
    *destination = *value;
  } else {
    // Parsed straight into the destination's type: a number that does not fit is rejected
    // rather than cut down to a different value.
    auto value = ParseNumber<V>(answer);
    if (!value) return ErrInputNotNumber();
    *destination = *value;
  }
  return base::Error();
}

// Reads through the pointer, so Resolve must have ruled out null first. With message "Count" and a
// current value of 3 the result is "Count (3)"; a bool holding false gives "Count [y/N]".
// hide_default comes first and also removes the "[y/n]" hint of a required question.
std::string PromptText(const std::string& message, const PromptOptions& options,
                       const Destination& destination) {
  if (options.hide_default) return message;
  if (auto* const* flag = std::get_if<bool*>(&destination)) {
    if (options.required) return message + " [y/n]";
    return message + (**flag ? " [Y/n]" : " [y/N]");
  }
  if (options.required) return message;
  return message + " (" + std::visit([](auto* p) { return ValueText(*p); }, destination) + ")";
}

// An error from validate_func that matches none of these is shown with its own message.
std::string ComplaintFor(const base::Error& error) {
  if (error.Is(ErrInputEmpty())) return T("Please enter value.");
  if (error.Is(ErrInputNotNumber())) return T("Please enter a valid number.");
  if (error.Is(ErrInputNotFloatNumber())) return T("Please enter a valid floating number.");
  if (error.Is(ErrInputNotBool())) return T("Please enter 'y', 'n', 'yes' or 'no'.");
  return error.message();
}

base::Error CouldNotRead(const base::Error& cause) {
  return base::Error::New(T("Could not read from input: ") + cause.message());
}

}  // namespace

// The static is built on the first call and the same object is returned from then on, so callers
// can hold the reference and test against it with Is. The functions below work the same way.
const base::Error& ErrInputEmpty() {
  static const base::Error e = base::Error::New("input is empty");
  return e;
}
const base::Error& ErrInputNotNumber() {
  static const base::Error e = base::Error::New("input is not a number");
  return e;
}
const base::Error& ErrInputNotFloatNumber() {
  static const base::Error e = base::Error::New("input is not a floating point number");
  return e;
}
const base::Error& ErrInputNotBool() {
  static const base::Error e = base::Error::New("input must be 'y', 'n', 'yes' or 'no'");
  return e;
}
const base::Error& ErrInputOutOfRange() {
  static const base::Error e = base::Error::New("input is out of range");
  return e;
}

// Both streams are kept as references and must outlive the prompt.
Prompt::Prompt(std::string message, std::vector<std::string> choices, PromptOptions options,
               std::istream& reader, std::ostream& writer, bool console)
    : message_(std::move(message)),
      choices_(std::move(choices)),
      options_(std::move(options)),
      reader_(reader),
      writer_(writer),
      console_(console) {}

base::Error Prompt::Resolve(Destination destination) {
  if (!choices_.empty()) {
    auto* const* text = std::get_if<std::string*>(&destination);
    if (text == nullptr) {
      return base::Error::New(message_ + " (unsupported destination type: " +
                              kDestinationTypeNames[destination.index()] + ")");
    }
    // ResolveChoice reads and writes through this pointer without a check of its own.
    if (*text == nullptr) return InvalidNil();
    return ResolveChoice(*text);
  }
  if (IsNull(destination)) return InvalidNil();
  return ResolveValue(destination);
}

// A literal nullptr fits every pointer type in Destination equally well, so it needs an overload
// of its own.
base::Error Prompt::Resolve(std::nullptr_t) { return InvalidNil(); }

base::Error Prompt::InvalidNil() const {
  return base::Error::New(message_ + " (invalid destination: nil)");
}

base::Error Prompt::ResolveValue(const Destination& destination) {
  const std::string text = PromptText(message_, options_, destination);
  while (true) {
    auto answer = Ask(text);
    // A failed read ends the loop even without no_loop; otherwise an exhausted input could repeat
    // the question forever.
    if (!answer) return CouldNotRead(answer.error());

    base::Error error;
    if (!answer->empty()) {
      // The validator sees the raw text before conversion, and its rejection skips Assign.
      if (options_.validate_func) error = options_.validate_func(*answer);
      if (error.ok()) {
        error = std::visit([&](auto* p) { return Assign(*answer, p); }, destination);
      }
    } else if (options_.required) {
      error = ErrInputEmpty();
    }

    // An empty answer that is not required also ends here: error was never set, and the
    // destination keeps its current value.
    if (error.ok()) return error;
    if (options_.no_loop) return error;
    Complain(ComplaintFor(error));
  }
}

base::Error Prompt::ResolveChoice(std::string* destination) {
  std::string text = message_;
  for (std::size_t i = 0; i < choices_.size(); ++i) {
    text += "\n" + std::to_string(i + 1) + ". " + choices_[i];
  }
  text += T("\nEnter a number");
  if (!options_.hide_default && !options_.required) {
    std::string current;
    // The default is shown as the number of the choice equal to the current value: with choices
    // "a" and "b" and "b" stored, " (2)". Among equal choices the last number is shown; without a
    // match the parentheses are empty.
    for (std::size_t i = 0; i < choices_.size(); ++i) {
      if (choices_[i] == *destination) current = std::to_string(i + 1);
    }
    text += " (" + current + ")";
  }

  while (true) {
    auto answer = Ask(text);
    if (!answer) return CouldNotRead(answer.error());

    base::Error error;
    if (!answer->empty()) {
      // Parsed as a signed type so that "0" and "-1" count as numbers and reach the range check,
      // which protects the index below.
      auto number = ParseNumber<long long>(*answer);
      if (!number) {
        error = ErrInputNotNumber();
      } else if (*number < 1 || *number > static_cast<long long>(choices_.size())) {
        error = ErrInputOutOfRange();
      } else {
        *destination = choices_[static_cast<std::size_t>(*number - 1)];
      }
    } else if (options_.required) {
      error = ErrInputEmpty();
    }

    if (error.ok()) return error;
    if (options_.no_loop) return error;
    // One text serves all mistakes here, so the distinct error values reach the caller only with
    // no_loop.
    Complain(T("Please enter a number between 1 to {{.Count}}.",
               {{"Count", std::to_string(choices_.size())}}));
  }
}

base::Result<std::string> Prompt::Ask(const std::string& text) {
  // The prompt ends without a line break, so it is flushed to be visible before the read blocks.
  writer_ << text << PromptColor(">") << ' ' << std::flush;
  return Read();
}

base::Result<std::string> Prompt::Read() {
  if (options_.hide_input) {
    auto answer = console_ ? ReadPassword(reader_, STDIN_FILENO) : ReadLine(reader_);
    // The user's Enter is not echoed while input is hidden, so the line is ended here. The answer
    // itself is not written.
    writer_ << '\n' << std::flush;
    return answer;
  }
  if (console_) return ReadLine(reader_);
  auto answer = ReadLine(reader_);
  // Without a console nothing has echoed the answer, so it is written after the prompt to keep the
  // output readable as a dialogue. A failed read still ends the line.
  writer_ << (answer ? *answer : std::string()) << '\n' << std::flush;
  return answer;
}

// Not flushed here; when the loop asks again, Ask flushes it with the prompt.
void Prompt::Complain(const std::string& text) { writer_ << FailureColor(text) << '\n'; }

Prompt NewPrompt(std::string message, PromptOptions options) {
  return Prompt(std::move(message), {}, std::move(options), std::cin, std::cout, StdinIsConsole());
}

Prompt NewChoicesPrompt(std::string message, std::vector<std::string> choices,
                        PromptOptions options) {
  return Prompt(std::move(message), std::move(choices), std::move(options), std::cin, std::cout,
                StdinIsConsole());
}

}  // namespace sdk::terminal
