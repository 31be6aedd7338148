#pragma once
// The JSON writer shared by every record the plug-in writes: compact or indented output, text
// escaping with <, > and & as \u003c, \u003e, \u0026, and numbers in shortest round-trip form.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace json {

/// True for a byte that texts are written with as it is: printable ASCII except the quote and
/// the backslash (and, for HTML-safe output, '<', '>' and '&').
constexpr bool IsPlainByte(unsigned char c, bool escape_html) {
  if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') return false;
  return !escape_html || (c != '<' && c != '>' && c != '&');
}

/// How the output is laid out.
struct Style {
  /// Blanks per nesting level; 0 writes compact JSON.
  int indent = 0;
  /// Write <, > and & inside texts as \u003c, \u003e and \u0026.
  bool escape_html = true;
};

/// Appends JSON tokens to a string, inserting separators, line breaks and indentation.
/// Empty objects and arrays are written as {} and [] in every style.
class Writer {
 public:
  explicit Writer(std::string& out, Style style = {}) : out_(out), style_(style) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  /// The next member's name; must be followed by exactly one value.
  void Key(std::string_view key);
  /// The same for a name of plain bytes only (IsPlainByte, also for HTML-safe output), as
  /// records declare them: written without looking at its bytes.
  void PlainKey(std::string_view key);

  void String(std::string_view s);
  void Bool(bool b);
  void Null();
  void Int(int64_t i);
  void Uint(uint64_t u);
  void Double(double d);
  /// A number given as its JSON text (as Reader::NumberText gives it), written as it is, so
  /// that its digits survive a rewrite exactly.
  void Number(std::string_view text);
  /// A free-form value; object members in ascending key order, numbers as doubles.
  void Any(const nlohmann::json& v);

 private:
  void BeforeValue();
  // A comma when `comma`, then (indented output) a line break and `depth` levels of indent.
  void Separate(bool comma, std::size_t depth);
  void Close(char bracket);

  std::string& out_;
  Style style_;
  std::vector<int> counts_;  // values written so far at each open level
  bool after_key_ = false;
};

/// A double as text: the shortest form that reads back exactly, in plain decimal notation for
/// magnitudes from 1e-6 up to (not including) 1e21, in exponent form ("1e+21", "1e-7") otherwise.
std::string FormatDouble(double d);

/// Appends `s` as a quoted JSON text. Invalid UTF-8 bytes become U+FFFD.
void AppendQuoted(std::string& out, std::string_view s, bool escape_html);

}  // namespace json
