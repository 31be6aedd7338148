/*
 * Formats in two passes, one to measure and one to write.
 */
#include "sdk/terminal/format.h"

#include <cstdio>

namespace sdk::terminal {

std::string VSprintf(const char* format, va_list args) {
  va_list copy;
  // Measuring uses up a va_list, so args is kept for the second pass.
  va_copy(copy, args);
  const int size = std::vsnprintf(nullptr, 0, format, copy);
  va_end(copy);
  if (size <= 0) return std::string();
  std::string result(static_cast<std::size_t>(size) + 1, '\0');
  std::vsnprintf(result.data(), result.size(), format, args);
  result.resize(static_cast<std::size_t>(size));
  return result;
}

}  // namespace sdk::terminal
