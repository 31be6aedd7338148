#include "base/visible_text.h"

#include <cstdio>

#include "base/display_width.h"

namespace base {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Length of the colour sequence "ESC [ n(;n)? m" (n of one or two digits, or none) at text[i];
// 0 when there is none.
std::size_t ColourSequenceAt(std::string_view text, std::size_t i) {
  std::size_t k = i + 1;
  if (k >= text.size() || text[k] != '[') return 0;
  ++k;
  for (int group = 0; group < 2; ++group) {
    std::size_t digits = 0;
    while (k < text.size() && IsDigit(text[k]) && digits < 2) ++k, ++digits;
    if (digits == 0) break;
    if (group == 0 && k < text.size() && text[k] == ';') {
      ++k;
      if (k >= text.size() || !IsDigit(text[k])) return 0;
      continue;
    }
    break;
  }
  return k < text.size() && text[k] == 'm' ? k + 1 - i : 0;
}

bool IsC0OrDel(unsigned char c) { return (c < 0x20 && c != '\t' && c != '\n') || c == 0x7F; }

// A C1 control in UTF-8: U+0080 to U+009F.
bool IsC1At(std::string_view text, std::size_t i) {
  return static_cast<unsigned char>(text[i]) == 0xC2 && i + 1 < text.size() &&
         static_cast<unsigned char>(text[i + 1]) >= 0x80 &&
         static_cast<unsigned char>(text[i + 1]) <= 0x9F;
}

// The first byte that VisibleText has to look at more closely; text.size() when none.
std::size_t FirstSuspect(std::string_view text) {
  std::size_t first = PrintableAsciiEnd(text);
  while (first < text.size() && !IsC0OrDel(static_cast<unsigned char>(text[first])) &&
         !IsC1At(text, first)) {
    first = PrintableAsciiEnd(text, first + 1);
  }
  return first;
}

}  // namespace

void MakeVisible(std::string& text) {
  if (FirstSuspect(text) == text.size()) return;  // the usual case: nothing to change
  text = VisibleText(text);
}

std::string VisibleText(std::string_view text) {
  const std::size_t first = FirstSuspect(text);
  if (first == text.size()) return std::string(text);  // the usual case: nothing to change

  std::string out(text.substr(0, first));
  char escape[8];
  for (std::size_t i = first; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B) {
      if (std::size_t n = ColourSequenceAt(text, i); n > 0) {
        out.append(text.substr(i, n));
        i += n;
        continue;
      }
    }
    if (IsC0OrDel(c)) {
      std::snprintf(escape, sizeof escape, "\\x%02x", c);
      out += escape;
      ++i;
    } else if (IsC1At(text, i)) {
      std::snprintf(escape, sizeof escape, "\\u%04x", static_cast<unsigned char>(text[i + 1]));
      out += escape;
      i += 2;
    } else {
      out += text[i++];
    }
  }
  return out;
}

}  // namespace base
