#pragma once
// printf-style formatting into a std::string, for the "...f" variants of the output operations.

#include <cstdarg>
#include <string>

namespace sdk::terminal {

/// Formats like snprintf and returns the whole result, however long.
std::string Sprintf(const char* format, ...) __attribute__((format(printf, 1, 2)));
/// Sprintf with an argument list already started by the caller.
std::string VSprintf(const char* format, va_list args) __attribute__((format(printf, 1, 0)));

}  // namespace sdk::terminal
