#pragma once
// Trace printers: where traced HTTP exchanges and diagnostic lines go when tracing is on.

#include <cstdarg>
#include <string_view>

#include "base/error.h"

namespace sdk::trace {

/// Something trace lines can be written to.
class Printer {
 public:
  virtual ~Printer() = default;
  /// Writes `text`.
  virtual void Print(std::string_view text) = 0;
  /// Writes the text made from a printf format and its arguments.
  void Printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  /// Printf with an argument list already started by the caller.
  virtual void VPrintf(const char* format, va_list args) __attribute__((format(printf, 2, 0))) = 0;
  /// Writes `text` followed by a line end.
  virtual void Println(std::string_view text) = 0;
};

/// Something that holds a resource to release at the end of the run.
class Closer {
 public:
  virtual ~Closer() = default;
  /// Releases the resource; the error of doing so, or success when there was nothing to do.
  virtual base::Error Close() = 0;
};

/// A printer that must be closed when tracing ends (a trace file).
class PrinterCloser : public Printer, public Closer {};

/// The silent printer: accepts everything and writes nothing.
class NullLogger : public Printer {
 public:
  void Print(std::string_view) override {}
  void VPrintf(const char*, va_list) override {}
  void Println(std::string_view) override {}
};

}  // namespace sdk::trace
