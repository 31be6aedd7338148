#pragma once
// The trace logger: choosing where trace lines go from the trace setting (nowhere, the
// terminal's error stream or a file), and the process-wide trace printer.

#include <iostream>
#include <memory>
#include <mutex>
#include <ostream>
#include <string>
#include <string_view>

#include "sdk/trace/printer.h"

namespace sdk::trace {

/// Writes every call as one line (a line end is added when the text lacks one); concurrent
/// calls do not interleave; the passwords of addresses are hidden (RedactUrlPasswords). Writes
/// either to a stream or to a file it owns.
class LineLogger : public PrinterCloser {
 public:
  /// A logger on `out`, which it never closes.
  explicit LineLogger(std::ostream& out);
  /// A logger on the open file `fd` (named `path` in errors), which it owns and closes.
  LineLogger(int fd, std::string path);
  ~LineLogger() override;
  LineLogger(const LineLogger&) = delete;
  LineLogger& operator=(const LineLogger&) = delete;

  void Print(std::string_view text) override;
  void Println(std::string_view text) override;
  void VPrintf(const char* format, va_list args) override;
  /// Closes the owned file; success for a stream logger.
  base::Error Close() override;

 private:
  void Write(std::string line);

  std::mutex mutex_;
  std::ostream* out_ = nullptr;
  int fd_ = -1;
  std::string path_;
  bool closed_ = false;
};

/// The printer for a trace setting: "" or "false" (any letter case) trace nothing, "true"
/// traces to `err`, anything else is the path of a trace file (used with its own letters).
std::shared_ptr<Printer> NewLogger(std::string_view setting, std::ostream& err = std::cerr);

/// A logger appending to the file at `path` (created owner-only). When the file cannot be
/// opened, says so on `err` and returns a logger on `err` instead.
std::shared_ptr<PrinterCloser> NewFileLogger(const std::string& path,
                                             std::ostream& err = std::cerr);

/// The process-wide trace printer (silent until the plug-in installs one).
Printer& Logger();
/// The process-wide trace printer, shared.
std::shared_ptr<Printer> CurrentLogger();
/// Replaces the process-wide trace printer; null restores the silent one.
void SetLogger(std::shared_ptr<Printer> printer);

}  // namespace sdk::trace
