#pragma once
// The global-catalog search query: keywords and key:value filters written as one text, the
// search options, and the search text sent after "?", each value in it percent-encoded.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "json/codec.h"

namespace plugin::resources {

/// One key:value filter of a search query.
struct SingleQuery {
  std::string Key;  ///< filter name, e.g. "kind"
  json::Any Value;  ///< filter value; written in its plain text form
};

/// Keywords and filters of a global-catalog search, in the order added.
class Query {
 public:
  /// Appends a keyword.
  Query& Keyword(std::string keyword);
  /// Appends a key:value filter.
  Query& Filter(std::string key, json::Any value);
  /// The keywords separated by blanks, then " key:value" per filter, trimmed: "db sql kind:x".
  std::string String() const;

  /// The keywords so far.
  const std::vector<std::string>& keywords() const { return keywords_; }
  /// The filters so far.
  const std::vector<SingleQuery>& filter() const { return filter_; }

 private:
  std::vector<std::string> keywords_;
  std::vector<SingleQuery> filter_;
};

/// How to search the global catalog.
struct SearchOption {
  std::optional<resources::Query> Query;  ///< the query; none sends no "q"
  std::string SortBy;                     ///< sort key; empty sends no "sort-by"
  bool Desending = false;
};

/// The plain text form of a filter value: a text as it is, true/false, a number in its shortest
/// form, anything else as compact JSON.
std::string PlainText(const json::Any& value);

/// Writes one value of the search text (the query text or the sort key).
using ValueEscape = std::string (*)(std::string_view value);

/// "catalog=true&include=true&descending=...&global=..." then "&q=<query>" when there is a query
/// and "&sort-by=<key>" when there is a sort key. The two values go through `escape`; without
/// one they stay as they are.
std::string SearchText(const SearchOption& options, bool global, ValueEscape escape = nullptr);

/// `text` escaped as one path segment: letters, digits, "-_.~" and "$&+:=@" stay, every other
/// byte becomes "%XX" with upper-case hex digits.
std::string EscapePathSegment(std::string_view text);

/// `text` escaped as one value of the search text: as EscapePathSegment, and "&", "=" and "+"
/// become "%26", "%3D" and "%2B", so that a value can neither end itself, start another
/// parameter nor read as a blank. (Unlike sdk::rest::QueryValueEscape, a blank becomes "%20"
/// and ":" stays, as the service's query syntax is written.)
std::string EscapeSearchValue(std::string_view text);

}  // namespace plugin::resources
