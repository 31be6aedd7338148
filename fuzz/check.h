#pragma once
// How a fuzz target reports a wrong answer (an oracle mismatch or a broken property) that is no
// crash: by default the message goes to stderr and the process aborts, so libFuzzer keeps the
// input; the corpus replay test installs a handler that records the message instead.

#include <string>
#include <string_view>

namespace fuzz {

/// Receives the description of a wrong answer.
using FailureHandler = void (*)(std::string_view message);

/// Replaces the failure handler (nullptr restores the default: print and abort); returns the
/// previous one.
FailureHandler SetFailureHandler(FailureHandler handler);

/// Reports a wrong answer through the current handler; returns when the handler returns.
void Fail(std::string_view message);

/// Reports `message` when `condition` is false; returns `condition`.
inline bool Check(bool condition, std::string_view message) {
  if (!condition) Fail(message);
  return condition;
}

/// The bytes as text, with non-printable bytes as \xNN, for messages.
std::string Printable(std::string_view bytes, std::size_t limit = 200);

}  // namespace fuzz
