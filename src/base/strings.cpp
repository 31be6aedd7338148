/*
 * Text helpers that ignore the locale. Trimming, lowering and comparing work on single bytes and
 * know ASCII alone, while the Unicode helpers decode UTF-8 first or take a code point. IsValidUTF8
 * steps through a text by the lengths Utf8SequenceLength returns, and ParseDouble turns to
 * MagnitudeBelowOne when a number does not fit a double.
 */
#include "base/strings.h"

#include <utf8proc.h>

#include <charconv>
#include <cstdint>
#include <system_error>

namespace base {
namespace {

bool IsSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

char Lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// True when a decimal number text is below 1 in magnitude: for a number that does not fit a
// double, that tells an underflow (read as zero) from an overflow.
bool MagnitudeBelowOne(std::string_view number) {
  // front() needs a non-empty text; ParseDouble has checked that, and that the whole text reads as
  // a number.
  if (number.front() == '-') number.remove_prefix(1);
  std::size_t e = number.find_first_of("eE");
  std::string_view mantissa = number.substr(0, e);
  std::size_t point = mantissa.find('.');
  std::string_view integer = mantissa.substr(0, point);
  std::string_view fraction = point == std::string_view::npos ? "" : mantissa.substr(point + 1);
  // Decimal exponent of the first non-zero digit.
  long long lead = 0;
  if (std::size_t k = integer.find_first_not_of('0'); k != std::string_view::npos) {
    // Leading zeros do not count: "250" gives 2, "007" gives 0.
    lead = static_cast<long long>(integer.size() - k) - 1;
  } else if (std::size_t j = fraction.find_first_not_of('0'); j != std::string_view::npos) {
    // "0.004" has two zeros after the point and gives -3.
    lead = -static_cast<long long>(j) - 1;
  } else {
    return true;  // zero
  }
  // The exponent, saturated far beyond the range of a double.
  long long exponent = 0;
  if (e != std::string_view::npos) {
    std::string_view digits = number.substr(e + 1);
    bool negative = !digits.empty() && digits.front() == '-';
    if (!digits.empty() && (digits.front() == '-' || digits.front() == '+')) {
      digits.remove_prefix(1);
    }
    for (char c : digits) {
      // Digits stop counting once the value reaches 1000000, so a very long exponent cannot
      // overflow.
      if (exponent < 1000000) exponent = exponent * 10 + (c - '0');
    }
    if (negative) exponent = -exponent;
  }
  // "123e-400" gives 2 - 400, an underflow; "0.5e400" gives -1 + 400, an overflow.
  return lead + exponent < 0;
}

}  // namespace

std::string_view TrimSpace(std::string_view text) {
  while (!text.empty() && IsSpace(text.front())) text.remove_prefix(1);
  while (!text.empty() && IsSpace(text.back())) text.remove_suffix(1);
  return text;
}

std::string AsciiLower(std::string_view text) {
  std::string out(text);
  // Bytes from 0x80 on stay as they are, so UTF-8 sequences survive.
  for (char& c : out) c = Lower(c);
  return out;
}

bool EqualFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (Lower(a[i]) != Lower(b[i])) return false;
  }
  return true;
}

std::vector<std::string> Split(std::string_view text, char separator) {
  std::vector<std::string> pieces;
  while (true) {
    std::size_t at = text.find(separator);
    // An empty piece is kept: "a,,b" gives three pieces, "a," gives two, and an empty text gives
    // one.
    pieces.emplace_back(text.substr(0, at));
    if (at == std::string_view::npos) return pieces;
    text.remove_prefix(at + 1);
  }
}

bool IsUnicodeSpace(char32_t c) {
  // The control characters here are not in the separator categories tested below, so they must be
  // named.
  if (c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r' || c == ' ' || c == 0x85 ||
      c == 0xA0) {
    return true;
  }
  if (c < 0x80) return false;
  auto category = utf8proc_category(static_cast<utf8proc_int32_t>(c));
  return category == UTF8PROC_CATEGORY_ZS || category == UTF8PROC_CATEGORY_ZL ||
         category == UTF8PROC_CATEGORY_ZP;
}

bool StartsWithUnicodeSpace(std::string_view text) {
  utf8proc_int32_t c = -1;
  auto n = utf8proc_iterate(reinterpret_cast<const utf8proc_uint8_t*>(text.data()),
                            static_cast<utf8proc_ssize_t>(text.size()), &c);
  // An empty or malformed start gives no positive length and counts as no space.
  return n > 0 && IsUnicodeSpace(static_cast<char32_t>(c));
}

std::size_t Utf8SequenceLength(std::string_view text, std::size_t i) {
  // The caller must keep i below the size of the text.
  const auto c = static_cast<unsigned char>(text[i]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  uint32_t cp = 0;
  // 0xC0 and 0xC1 could only start overlong forms, and bytes above 0xF4 would pass 0x10FFFF, so n
  // stays 0 for them.
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2, cp = c & 0x1F;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3, cp = c & 0x0F;
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4, cp = c & 0x07;
  }
  if (n == 0 || text.size() - i < n) return 0;
  for (std::size_t k = 1; k < n; ++k) {
    const auto b = static_cast<unsigned char>(text[i + k]);
    if ((b & 0xC0) != 0x80) return 0;
    cp = (cp << 6) | (b & 0x3F);
  }
  // Refuses overlong forms, surrogates and values past the last code point: E0 80 80 decodes to 0
  // in three bytes, and ED A0 80 to 0xD800.
  if ((n == 3 && cp < 0x800) || (n == 4 && (cp < 0x10000 || cp > 0x10FFFF)) ||
      (cp >= 0xD800 && cp <= 0xDFFF)) {
    return 0;
  }
  return n;
}

bool IsValidUTF8(std::string_view text) {
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t n = Utf8SequenceLength(text, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

std::optional<double> ParseDouble(std::string_view text) {
  if (text.empty()) return std::nullopt;
  double d = 0;
  const char* end = text.data() + text.size();
  auto r = std::from_chars(text.data(), end, d);
  // Tested before the range error, since from_chars moves past a number even when it does not fit.
  // "1.5x" and "+1" stop early and are refused.
  if (r.ptr != end) return std::nullopt;
  if (r.ec == std::errc::result_out_of_range && MagnitudeBelowOne(text)) {
    // "-1e-400" becomes -0.0, keeping its sign; "1e400" falls through to nullopt.
    return text.front() == '-' ? -0.0 : 0.0;
  }
  if (r.ec != std::errc()) return std::nullopt;
  return d;
}

}  // namespace base
