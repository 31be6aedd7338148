#pragma once
// Web addresses and URL encoding as the request builder needs them: parsing an address into its
// parts, merging query parameters, and the "application/x-www-form-urlencoded" form.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace sdk::rest {

/// Query or form parameters: each name with its values in the order they were added. Encoded
/// with the names in ascending order.
using Values = std::map<std::string, std::vector<std::string>>;

/// Escapes text for a query or form component: letters, digits and "-_.~" stay, a space becomes
/// "+", every other byte becomes "%XX" with upper-case hex digits.
std::string QueryEscape(std::string_view s);
/// Escapes text for the value of a query parameter in an address written by hand: letters,
/// digits and "-_.~:/@!$'()*,;" stay, so that an address in a value stays readable; every other
/// byte ("&", "=", "+", "#", "?", "%", blanks, control bytes, non-ASCII) becomes "%XX", so the
/// value can neither end early nor add parameters.
std::string QueryValueEscape(std::string_view s);
/// Reverses QueryEscape ("+" is a space); a malformed "%" escape is an error.
base::Result<std::string> QueryUnescape(std::string_view s);
/// "a=1&b=2&b=3": names ascending, values of one name in order, both escaped.
std::string EncodeValues(const Values& values);
/// Reads "a=1&b=2" leniently: pieces that cannot be decoded are skipped.
Values ParseQuery(std::string_view query);

/// Text in double quotes with backslash escapes for quotes, backslashes and control bytes, as
/// error texts show addresses.
std::string Quote(std::string_view s);

/// An address split into its parts. The path, query and fragment are kept in their encoded form.
struct Url {
  std::string scheme;    ///< lower case, without ":"
  std::string opaque;    ///< the rest of "scheme:rest" addresses that have no "//"
  std::string userinfo;  ///< "user" or "user:password", still encoded
  bool has_userinfo = false;
  std::string host;          ///< "host" or "host:port" ("[::1]:80" for IPv6)
  std::string path;          ///< encoded path
  std::string raw_query;     ///< encoded query without "?"
  bool force_query = false;  ///< the address ended in a lone "?"
  std::string fragment;      ///< encoded fragment without "#"

  /// Parses an absolute or relative address. Errors read `parse "<address>": <reason>`.
  static base::Result<Url> Parse(std::string_view raw);
  /// The address written back, with characters that may not appear in a path escaped.
  std::string String() const;
  /// The path and query as sent in a request line ("/" when the path is empty).
  std::string RequestURI() const;
  /// The host name without port or IPv6 brackets.
  std::string Hostname() const;
};

}  // namespace sdk::rest
