#pragma once
// Small text helpers shared across the code base: ASCII white-space trimming, ASCII case
// folding and reading a decimal number. (Unicode-aware variants live with the few users that
// need them.)

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace base {

/// `text` without leading and trailing ASCII white space (blank, \t, \n, \v, \f, \r).
std::string_view TrimSpace(std::string_view text);

/// `text` with the ASCII letters A-Z lowered; other bytes unchanged.
std::string AsciiLower(std::string_view text);

/// Whether `a` and `b` are equal when ASCII letters are compared without case.
bool EqualFold(std::string_view a, std::string_view b);

/// The pieces of `text` between the separators, as they are: "a,,b" gives "a", "" and "b"; an
/// empty text gives one empty piece.
std::vector<std::string> Split(std::string_view text, char separator);

/// Whether a code point is white space as Unicode defines it (ASCII blanks and controls \t to
/// \r, U+0085, U+00A0 and the space, line and paragraph separators).
bool IsUnicodeSpace(char32_t c);

/// Whether `text` begins with a Unicode white-space character.
bool StartsWithUnicodeSpace(std::string_view text);

/// Length of the well-formed UTF-8 sequence that starts at text[i] (1 for ASCII); 0 when the
/// bytes there are not one (a stray continuation byte, an overlong form, a surrogate, a code
/// point above U+10FFFF, or a sequence cut by the end of `text`). `i` must be inside `text`.
std::size_t Utf8SequenceLength(std::string_view text, std::size_t i);

/// Whether `text` is well-formed UTF-8 (no stray continuation bytes, overlong forms, surrogates
/// or code points above U+10FFFF).
bool IsValidUTF8(std::string_view text);

/// The whole of a decimal number text ("-12.5e-3", "5.", "inf") as a double, rounded to the
/// nearest; a value too small for a double reads as zero with its sign. Nullopt when the text is
/// not one number or the value is too large for a double.
std::optional<double> ParseDouble(std::string_view text);

}  // namespace base
