#include "base/display_width.h"

#include <utf8proc.h>

namespace base {

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t pos = 0;
  while (pos < text.size()) {
    // ASCII, most of what tables hold, needs no lookup: printable characters take one column,
    // control characters none.
    if (const auto c = static_cast<unsigned char>(text[pos]); c < 0x80) {
      width += (c >= 0x20 && c != 0x7F) ? 1 : 0;
      ++pos;
      continue;
    }
    utf8proc_int32_t code_point = 0;
    const utf8proc_ssize_t length = utf8proc_iterate(
        bytes + pos, static_cast<utf8proc_ssize_t>(text.size() - pos), &code_point);
    if (length <= 0) {  // not valid UTF-8: one column for the byte, then go on
      width += 1;
      pos += 1;
      continue;
    }
    const int w = utf8proc_charwidth(code_point);
    if (w > 0) width += static_cast<std::size_t>(w);
    pos += static_cast<std::size_t>(length);
  }
  return width;
}

}  // namespace base
