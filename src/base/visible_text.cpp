#include "base/visible_text.h"

#include <cstdio>

#include "base/display_width.h"

namespace base {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The attribute codes the colour functions write: reset, bold, foreground colours but black.
bool IsOwnCode(int code) {
  return code == 0 || code == 1 || (code >= 31 && code <= 37) || (code >= 91 && code <= 97);
}

// Length of a colour sequence of the colour functions' own form at text[i] ("ESC [ m", one code
// or two joined by ";", at most one of them reset or bold); 0 when there is none.
std::size_t OwnColourSequenceAt(std::string_view text, std::size_t i) {
  std::size_t k = i + 1;
  if (k >= text.size() || text[k] != '[') return 0;
  ++k;
  int codes[2];
  int count = 0;
  while (count < 2 && k < text.size() && IsDigit(text[k])) {
    int code = text[k++] - '0';
    if (k < text.size() && IsDigit(text[k])) code = code * 10 + (text[k++] - '0');
    if (!IsOwnCode(code)) return 0;
    codes[count++] = code;
    if (count == 1 && k < text.size() && text[k] == ';') {
      ++k;
      if (k >= text.size() || !IsDigit(text[k])) return 0;
    }
  }
  if (count == 2) {  // a colour and bold, in either order
    const bool one_bold = (codes[0] == 1) != (codes[1] == 1);
    if (!one_bold || codes[0] == 0 || codes[1] == 0) return 0;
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

// VisibleText from the first byte that needs a look, keeping colour sequences when asked to.
std::string Escaped(std::string_view text, std::size_t first, bool keep_colours) {
  std::string out(text.substr(0, first));
  char escape[8];
  for (std::size_t i = first; i < text.size();) {
    auto c = static_cast<unsigned char>(text[i]);
    if (c == 0x1B && keep_colours) {
      if (std::size_t n = OwnColourSequenceAt(text, i); n > 0) {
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

}  // namespace

void MakeVisible(std::string& text) {
  const std::size_t first = FirstSuspect(text);
  if (first == text.size()) return;  // the usual case: nothing to change
  text = Escaped(text, first, false);
}

std::string VisibleText(std::string_view text) {
  const std::size_t first = FirstSuspect(text);
  if (first == text.size()) return std::string(text);  // the usual case: nothing to change
  return Escaped(text, first, false);
}

std::string VisibleTextKeepingColours(std::string_view text) {
  const std::size_t first = FirstSuspect(text);
  if (first == text.size()) return std::string(text);
  return Escaped(text, first, true);
}

}  // namespace base
