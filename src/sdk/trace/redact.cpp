#include "sdk/trace/redact.h"

#include <re2/re2.h>

namespace sdk::trace {

std::string RedactUrlPasswords(std::string_view text) {
  // A scheme, "//", a user name without ":" or "@", then the password up to the last "@"
  // before the path, the query, the fragment or the end of the address.
  static const RE2* const pattern = [] {
    RE2::Options options;
    options.set_encoding(RE2::Options::EncodingLatin1);
    options.set_log_errors(false);
    return new RE2(R"(([A-Za-z][A-Za-z0-9+.\-]*://[^/?#@\s:"'<>]*):[^/?#\s"'<>]*@)", options);
  }();
  std::string result(text);
  if (result.find("://") == std::string::npos) return result;
  RE2::GlobalReplace(&result, *pattern, "\\1:***@");
  return result;
}

}  // namespace sdk::trace
