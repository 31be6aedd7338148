#pragma once
// The plug-in's trace printer: puts a local time stamp in front of every trace line.

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "sdk/trace/printer.h"

namespace plugin {

/// Where the wrapper reads the current time; tests put a fixed time here.
using Clock = std::function<std::chrono::system_clock::time_point()>;

/// The stamp for `when`: "[ " + local time as "Jan _2 15:04:05.000000" + " ] ".
std::string TraceStamp(std::chrono::system_clock::time_point when);

/// Wraps the kit's trace logger and puts the time stamp in front of everything written. The
/// wrapped logger stays reachable so that it can be closed at the end of the run.
class TraceWrapper : public sdk::trace::PrinterCloser {
 public:
  /// Wraps `logger` (null: a silent printer); `clock` defaults to the system clock.
  explicit TraceWrapper(std::shared_ptr<sdk::trace::Printer> logger, Clock clock = nullptr);

  /// The stamp, then `text`.
  void Print(std::string_view text) override;
  /// The stamp, a blank, then `text` as a line.
  void Println(std::string_view text) override;
  /// The stamp followed by `format` as the new format.
  void VPrintf(const char* format, va_list args) override;
  /// Closes the wrapped logger when it can be closed.
  base::Error Close() override;

  /// The wrapped logger.
  const std::shared_ptr<sdk::trace::Printer>& Logger() const { return logger_; }

 private:
  std::string Stamp() const;

  std::shared_ptr<sdk::trace::Printer> logger_;
  Clock clock_;
};

}  // namespace plugin
