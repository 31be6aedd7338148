#pragma once
// A pull reader over JSON text: records decode themselves member by member without building a
// document first, so a large reply costs little more memory than its own text.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

#include "base/error.h"

namespace json {

/// Reads one JSON text token by token. Every operation either consumes a whole value or fails;
/// after a failure the reader is unusable.
class Reader {
 public:
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };

  explicit Reader(std::string_view text) : text_(text) {}

  /// The type of the next value, without consuming it.
  base::Result<Type> Peek();
  base::Error Null();
  base::Result<bool> Bool();
  /// A number as a double (fails when out of range).
  base::Result<double> Number();
  /// The literal text of the next number, e.g. "1.50".
  base::Result<std::string_view> NumberText();
  /// A string with escapes resolved; invalid UTF-8 and lone surrogates become U+FFFD.
  base::Result<std::string> String();
  /// Reads an object, calling `member` with each key; `member` must consume exactly one value.
  base::Error Object(const std::function<base::Error(const std::string& key)>& member);
  /// Reads an array, calling `element` once per element; it must consume exactly one value.
  base::Error Array(const std::function<base::Error()>& element);
  /// Consumes the next value, whatever it is.
  base::Error Skip();
  /// The next value as a document; every number becomes a double.
  base::Result<nlohmann::json> Any();
  /// Fails unless only white space is left.
  base::Error End();
  /// Bytes consumed so far.
  std::size_t Offset() const { return pos_; }

  /// Name of a type for messages ("number", "string", "object", ...).
  static const char* TypeName(Type t);

 private:
  void SkipSpace();
  base::Error Unexpected(const char* context);
  base::Error Expect(char c, const char* context);
  base::Error Literal(std::string_view word);
  base::Result<std::string> StringInto();
  base::Error Enter();

  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
};

}  // namespace json
