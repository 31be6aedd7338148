/*
 * Sends failed checks to one replaceable handler shared by the whole process, and turns raw bytes
 * into text fit for their messages.
 */
#include "fuzz/check.h"

#include <cstdio>
#include <cstdlib>

namespace fuzz {
namespace {

void PrintAndAbort(std::string_view message) {
  std::fprintf(stderr, "fuzz check failed: %.*s\n", static_cast<int>(message.size()),
               message.data());
  std::fflush(stderr);
  std::abort();
}

// Never null, because SetFailureHandler turns nullptr into PrintAndAbort; Fail relies on that and
// calls it untested.
FailureHandler current_handler = &PrintAndAbort;

}  // namespace

FailureHandler SetFailureHandler(FailureHandler handler) {
  FailureHandler previous = current_handler;
  current_handler = handler != nullptr ? handler : &PrintAndAbort;
  return previous;
}

void Fail(std::string_view message) { current_handler(message); }

std::string Printable(std::string_view bytes, std::size_t limit) {
  std::string out;
  for (std::size_t i = 0; i < bytes.size() && i < limit; ++i) {
    auto c = static_cast<unsigned char>(bytes[i]);
    // The backslash is escaped too, as \x5c, so a literal \x41 in the input cannot be mistaken for
    // an escaped byte.
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      out.push_back(static_cast<char>(c));
    } else {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02x", c);
      out += hex;
    }
  }
  if (bytes.size() > limit) out += "...";
  return out;
}

}  // namespace fuzz
