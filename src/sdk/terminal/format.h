#pragma once
// printf-style formatting into a std::string, for the "...f" variants of the output operations.

#include <cstdarg>
#include <string>

namespace sdk::terminal {

/// Formats like vsnprintf an argument list already started by the caller, and returns the whole
/// result, however long.
std::string VSprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace sdk::terminal
