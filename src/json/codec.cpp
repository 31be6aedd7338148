/*
 * Does the type-independent work behind the codec templates: words type errors, matches member
 * keys without regard to ASCII case, and parses integers at 64 bits against limits the caller
 * passes for its own width.
 */
#include "json/codec.h"

#include <charconv>

namespace json::detail {

base::Error TypeError(std::string_view found, std::string_view key, std::string_view expected) {
  std::string m = "json: cannot unmarshal " + std::string(found);
  // A top-level value is read with an empty key, so its message names no member.
  if (!key.empty()) m += " into \"" + std::string(key) + "\"";
  m += " (expected " + std::string(expected) + ")";
  return base::Error::New(std::move(m));
}

base::Error TypeError(Reader::Type found, std::string_view key, std::string_view expected) {
  return TypeError(Reader::TypeName(found), key, expected);
}

bool KeyEqualsFold(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    char x = a[i], y = b[i];
    if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return true;
}

base::Error ReadInteger(Reader& r, std::string_view key, int64_t min, uint64_t max,
                        std::string_view type, int64_t& sval, uint64_t& uval, bool& negative) {
  return NullOr(r, [&](Reader::Type t) -> base::Error {
    if (t != Reader::Type::kNumber) return TypeError(t, key, type);
    auto text = r.NumberText();
    if (!text) return text.error();
    std::string_view s = *text;
    // The sign picks the one output that gets filled, so values above the int64_t maximum still
    // fit through uval.
    negative = !s.empty() && s.front() == '-';
    const char* end = s.data() + s.size();
    std::from_chars_result res;
    if (negative) {
      res = std::from_chars(s.data(), end, sval);
      // Parsing must consume the whole text: "1.5" stops at the point and "1e3" at the e, so both
      // are refused. With min 0, as for unsigned targets, -0 passes and -1 fails.
      if (res.ec == std::errc() && res.ptr == end && sval >= min) return {};
    } else {
      res = std::from_chars(s.data(), end, uval);
      if (res.ec == std::errc() && res.ptr == end && uval <= max) return {};
    }
    return TypeError("number " + std::string(s), key, type);
  });
}

}  // namespace json::detail
