#include "base/display_width.h"

#include <utf8proc.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace base {

std::size_t PrintableAsciiEnd(std::string_view text, std::size_t from) {
  std::size_t i = from;
  if constexpr (std::endian::native == std::endian::little) {
    // Eight bytes at a time: a byte below 0x20 borrows, a byte from 0x7F on has (or gets, once
    // one is added) its high bit. Carries and borrows only flag bytes above a true hit, so the
    // lowest flag is exact.
    constexpr uint64_t kOnes = 0x0101010101010101ULL;
    constexpr uint64_t kHigh = 0x8080808080808080ULL;
    while (i + 8 <= text.size()) {
      uint64_t w;
      std::memcpy(&w, text.data() + i, 8);
      const uint64_t other = (((w - kOnes * 0x20) & ~w) | (w + kOnes) | w) & kHigh;
      if (other != 0) return i + static_cast<std::size_t>(std::countr_zero(other) / 8);
      i += 8;
    }
  }
  while (i < text.size()) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c < 0x20 || c >= 0x7F) break;
    ++i;
  }
  return i;
}

std::size_t DisplayWidth(std::string_view text) {
  std::size_t width = 0;
  const auto* bytes = reinterpret_cast<const utf8proc_uint8_t*>(text.data());
  std::size_t pos = 0;
  while (pos < text.size()) {
    const std::size_t plain = PrintableAsciiEnd(text, pos);
    width += plain - pos;
    pos = plain;
    if (pos == text.size()) break;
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
