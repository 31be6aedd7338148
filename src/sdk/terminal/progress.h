#pragma once
// How a long wait tells the user where it stands, on the error stream, so that standard output
// holds only the command's result.

#include <ostream>
#include <string>
#include <string_view>

namespace sdk::terminal {

/// Where progress goes: a stream (none: progress is not shown) and whether it is a terminal.
struct ProgressOutput {
  std::ostream* stream = nullptr;
  bool terminal = false;
};

/// One progress report. On a terminal it is one line rewritten in place, as often as the caller
/// likes; elsewhere a text becomes a line of its own when the state it reports changed, so a
/// log gets a line per change and no repeats. Text is shown made visible (control characters
/// as escapes).
class ProgressLine {
 public:
  explicit ProgressLine(ProgressOutput output) : output_(output) {}
  /// Clears the line (Finish).
  ~ProgressLine() { Finish(); }
  ProgressLine(const ProgressLine&) = delete;
  ProgressLine& operator=(const ProgressLine&) = delete;

  /// Shows `text`, which reports `state`.
  void Show(std::string_view text, std::string_view state);
  /// On a terminal, clears the line so that what follows starts on an empty line; elsewhere
  /// nothing. Show may run again afterwards.
  void Finish();

 private:
  ProgressOutput output_;
  std::string last_state_;
  bool shown_ = false;
  bool on_screen_ = false;
};

}  // namespace sdk::terminal
