#include "sdk/trace/printer.h"

namespace sdk::trace {

void Printer::Printf(const char* format, ...) {
  va_list args;
  va_start(args, format);
  VPrintf(format, args);
  va_end(args);
}

}  // namespace sdk::trace
