// Hiding credentials in traced text (sdk/trace/sanitize.h): any text, with two properties: a
// text without any of the words the rules look for comes out unchanged, and hiding twice hides
// nothing more than hiding once.

#include <algorithm>
#include <string>
#include <string_view>

#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "sdk/trace/sanitize.h"

namespace fuzz {
namespace sanitize_target {

bool ContainsFold(std::string_view text, std::string_view word) {
  auto it = std::search(text.begin(), text.end(), word.begin(), word.end(), [](char a, char b) {
    if (a >= 'A' && a <= 'Z') a = static_cast<char>(a - 'A' + 'a');
    return a == b;
  });
  return it != text.end();
}

}  // namespace sanitize_target

int FuzzSanitize(const uint8_t* data, std::size_t size) {
  namespace t = sanitize_target;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::string once = sdk::trace::Sanitize(text);
  bool may_change = false;
  for (std::string_view word : {"authorization", "x-auth", "password", "token", "apikey",
                                "passcode"}) {
    may_change = may_change || t::ContainsFold(text, word);
  }
  if (!may_change) Check(once == text, "a text without secrets changed: " + Printable(text));
  const std::string twice = sdk::trace::Sanitize(once);
  Check(twice == once, "hiding twice differs from hiding once: " + Printable(text) + " -> " +
                           Printable(once) + " -> " + Printable(twice));
  return 0;
}

}  // namespace fuzz
