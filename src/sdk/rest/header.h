#pragma once
// HTTP header fields as requests and replies carry them: names in canonical form, several values
// per name, kept in the order the names first appeared.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace sdk::rest {

/// The canonical form of a header name: the first letter and every letter after a hyphen upper
/// case, the other letters lower case ("content-type" -> "Content-Type"). A name holding a
/// character that is not allowed in header names is returned unchanged.
std::string CanonicalHeaderKey(std::string_view name);

/// A multi-valued header map. Names are canonicalised on every access.
class Header {
 public:
  /// One header name with its values, in the order they were added.
  struct Field {
    std::string name;                 ///< canonical name
    std::vector<std::string> values;  ///< values in the order added
  };

  /// Appends a value to the header.
  void Add(std::string_view name, std::string value);
  /// Replaces every value of the header with this one.
  void Set(std::string_view name, std::string value);
  /// The first value of the header, or "" when it has none.
  std::string Get(std::string_view name) const;
  /// All values of the header (empty when absent).
  std::vector<std::string> Values(std::string_view name) const;
  /// True when the header has at least one value.
  bool Has(std::string_view name) const;
  /// Removes the header.
  void Del(std::string_view name);

  /// The headers in first-appearance order.
  const std::vector<Field>& fields() const { return fields_; }
  /// True when no header is set.
  bool empty() const { return fields_.empty(); }

 private:
  Field* Find(const std::string& canonical);
  const Field* Find(const std::string& canonical) const;

  std::vector<Field> fields_;
};

}  // namespace sdk::rest
