#pragma once
// The JSON writer shared by every record the plug-in writes: compact or indented output, text
// escaping with <, > and & as \u003c, \u003e, \u0026, and numbers in shortest round-trip form.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/function_ref.h"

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
  /// Write folded text for an Unfolder to lay out later: line breaks, indentation and the commas
  /// and colons around them as one-byte marks, and records' member names (PlainKey) by number
  /// after their first use. A long output held until it is printed takes two thirds of the bytes.
  bool folded = false;
};

/// Appends JSON tokens to a string, inserting separators, line breaks and indentation.
/// Empty objects and arrays are written as {} and [] in every style.
class Writer {
 public:
  explicit Writer(std::string& out, Style style = {}) : out_(out), style_(style) {}
  /// A writer that goes on inside `open_arrays` arrays, each holding a value already: for a
  /// stretch of a long list written apart from the rest (Style::folded, see ForgetNames).
  Writer(std::string& out, Style style, std::size_t open_arrays)
      : out_(out), style_(style), counts_(open_arrays, 1) {}

  void BeginObject();
  void EndObject();
  void BeginArray();
  void EndArray();
  /// The next member's name; must be followed by exactly one value.
  void Key(std::string_view key);
  /// The same for a name of plain bytes only (IsPlainByte, also for HTML-safe output), as
  /// records declare them: written without looking at its bytes (folded: by its number).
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
  /// Folded text: from here on, member names are numbered afresh, and the Unfolder forgets the
  /// numbers given before. Folded text of another writer may then follow, and this writer's
  /// after it once it has forgotten again. Nothing for other styles.
  void ForgetNames();

 private:
  void BeforeValue();
  // A comma when `comma`, then (indented output) a line break and `depth` levels of indent.
  void Separate(bool comma, std::size_t depth);
  void Open(char bracket);
  void Close(char bracket);
  // PlainKey in folded text.
  void FoldedName(bool comma, std::string_view key);

  std::string& out_;
  Style style_;
  std::vector<int> counts_;  // values written so far at each open level
  bool after_key_ = false;
  // Folded text: the member names numbered so far, each with the number of the name that came
  // after it last time (names mostly come in the same order, record after record).
  std::vector<std::string> names_;
  std::vector<std::uint8_t> next_names_;
  std::size_t last_name_ = 0;
};

/// Lays out folded text (a Writer's with Style::folded) as the writer would have written it
/// without folding, with the same indent. The text may come in pieces cut anywhere.
class Unfolder {
 public:
  explicit Unfolder(Style style);
  Unfolder(const Unfolder&) = delete;
  Unfolder& operator=(const Unfolder&) = delete;

  /// Lays out the next piece of the folded text; the laid-out text goes to `write` in parts of
  /// about 64 KiB (a long text or a deep indent as a part of its own), all before this returns.
  void Unfold(std::string_view piece, base::FunctionRef<void(std::string_view)> write);

 private:
  struct Name {
    std::string quoted;
    // The line break before it, the name and its colon (and blank), and spare bytes after them;
    // as last laid out, at `depth` and with a comma or not.
    std::string laid_out;
    std::size_t depth = 0;
    bool comma = false;
  };
  // `text` written at `p` in the buffer, or handed on with what the buffer holds when it is
  // long; where the buffer goes on.
  char* Put(char* p, std::string_view text, base::FunctionRef<void(std::string_view)> write);
  // A comma when `comma`, then (indented) a line break and the indent of the current depth;
  // spare bytes follow it.
  std::string_view LineBreak(bool comma);
  // Name `number` laid out at the current depth after a line break; spare bytes follow it.
  std::string_view NameText(bool comma, std::size_t number);

  std::size_t indent_;
  std::unique_ptr<char[]> buffer_;  // where the laid-out text is gathered
  std::size_t depth_ = 0;
  std::string line_;         // a comma, a line break and blanks, as deep as needed so far
  std::vector<Name> names_;  // the numbered names
  bool naming_ = false;  // the plain text read is the name being numbered
  char pending_ = 0;     // a name's mark whose number is at the start of the next piece
};

/// A double as text: the shortest form that reads back exactly, in plain decimal notation for
/// magnitudes from 1e-6 up to (not including) 1e21, in exponent form ("1e+21", "1e-7") otherwise.
std::string FormatDouble(double d);

/// Appends `s` as a quoted JSON text. Invalid UTF-8 bytes become U+FFFD.
void AppendQuoted(std::string& out, std::string_view s, bool escape_html);

}  // namespace json
