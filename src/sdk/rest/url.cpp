/*
 * Splits addresses into parts, writes them back, and converts query text between plain and
 * percent-encoded form. Url::Parse works on a shrinking view, cutting off the fragment, scheme,
 * query and authority in that order, so that the path is what remains. The parts stay encoded,
 * which lets String and RequestURI join them again without encoding an escape twice. QueryEscape
 * and QueryUnescape handle single components; EncodeValues and ParseQuery apply them to whole
 * queries.
 */
#include "sdk/rest/url.h"

#include <cstdio>

namespace sdk::rest {
namespace {

constexpr char kHex[] = "0123456789ABCDEF";

bool IsAlnum(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

bool IsUnreserved(char c) { return IsAlnum(c) || c == '-' || c == '_' || c == '.' || c == '~'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The byte is taken as unsigned so that the shift gives an index from 0 to 15; a negative char
// would index outside the table. Byte 0xE9 becomes "%E9".
void AppendEscaped(std::string& out, unsigned char c) {
  out.push_back('%');
  out.push_back(kHex[c >> 4]);
  out.push_back(kHex[c & 15]);
}

// The reason text for the first malformed "%" escape, or "" when every escape is well formed.
std::string BadEscape(std::string_view s) {
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '%') continue;
    // Two characters must follow the "%": in "a%4" it stands at 1, and 1 + 2 reaches the size 3,
    // so the escape is refused before s[i + 2] is read.
    if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0) {
      return "invalid URL escape " + Quote(s.substr(i, 3));
    }
    i += 2;
  }
  return "";
}

// Characters that may stand unescaped in an encoded path.
bool PathCharOk(char c) {
  // "%" is in the list so that escapes already present survive: "/a%20b c" becomes "/a%20b%20c".
  // "?" and "#" are not, since in a written address they would end the path.
  return IsUnreserved(c) || std::string_view("!$&'()*+,;=:@[]/%").find(c) != std::string_view::npos;
}

// The path with every byte that may not stand in it escaped; existing escapes are kept.
std::string EscapePath(std::string_view path) {
  std::string out;
  out.reserve(path.size());
  for (char c : path) {
    if (PathCharOk(c)) {
      out.push_back(c);
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

// Takes what follows the host, colon included: "", ":" and ":80" pass, "80" and ":8a" do not.
bool ValidOptionalPort(std::string_view port) {
  if (port.empty()) return true;
  if (port[0] != ':') return false;
  for (char c : port.substr(1)) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

base::Error ParseError(std::string_view raw, const std::string& reason) {
  return base::Error::New("parse " + Quote(raw) + ": " + reason);
}

}  // namespace

std::string QueryEscape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsUnreserved(c)) {
      out.push_back(c);
    } else if (c == ' ') {
      out.push_back('+');
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

std::string QueryValueEscape(std::string_view s) {
  // "+" is left out because QueryUnescape would read a bare one as a space: "a b+c" becomes
  // "a%20b%2Bc".
  constexpr std::string_view kKept = ":/@!$'()*,;";
  std::string out;
  out.reserve(s.size());
  for (char c : s) {
    if (IsUnreserved(c) || kKept.find(c) != std::string_view::npos) {
      out.push_back(c);
    } else {
      AppendEscaped(out, static_cast<unsigned char>(c));
    }
  }
  return out;
}

base::Result<std::string> QueryUnescape(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    char c = s[i];
    if (c == '+') {
      out.push_back(' ');
    } else if (c == '%') {
      if (i + 2 >= s.size() || HexValue(s[i + 1]) < 0 || HexValue(s[i + 2]) < 0) {
        return base::Fail("invalid URL escape " + Quote(s.substr(i, 3)));
      }
      // "%41" gives 4 * 16 + 1 = 65, the letter A. The result can be any byte, so the output need
      // not be valid UTF-8.
      out.push_back(static_cast<char>(HexValue(s[i + 1]) * 16 + HexValue(s[i + 2])));
      i += 2;
    } else {
      out.push_back(c);
    }
  }
  return out;
}

std::string EncodeValues(const Values& values) {
  std::string out;
  for (const auto& [name, list] : values) {
    std::string key = QueryEscape(name);
    for (const std::string& v : list) {
      // Testing the output, not the position in the map, keeps separators right when a name has an
      // empty list and writes nothing.
      if (!out.empty()) out.push_back('&');
      out += key;
      out.push_back('=');
      out += QueryEscape(v);
    }
  }
  return out;
}

Values ParseQuery(std::string_view query) {
  Values values;
  while (!query.empty()) {
    std::size_t amp = query.find('&');
    std::string_view piece = query.substr(0, amp);
    query = amp == std::string_view::npos ? std::string_view() : query.substr(amp + 1);
    // The test runs before decoding, so a bare ";" drops the whole piece while an encoded "%3B" is
    // kept as part of its name or value.
    if (piece.empty() || piece.find(';') != std::string_view::npos) continue;
    std::size_t eq = piece.find('=');
    // Without "=", eq is npos and the whole piece becomes the name, with an empty value. Only the
    // first "=" splits: "a=b=c" gives "a" the value "b=c".
    auto key = QueryUnescape(piece.substr(0, eq));
    auto value =
        QueryUnescape(eq == std::string_view::npos ? std::string_view() : piece.substr(eq + 1));
    if (!key || !value) continue;
    values[*key].push_back(std::move(*value));
  }
  return values;
}

std::string Quote(std::string_view s) {
  std::string out = "\"";
  for (char ch : s) {
    // Compared as unsigned, bytes from 0x80 up are not mistaken for control bytes and pass through
    // unchanged, so UTF-8 text stays readable.
    auto c = static_cast<unsigned char>(ch);
    if (c == '"' || c == '\\') {
      out.push_back('\\');
      out.push_back(ch);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c < 0x20 || c == 0x7f) {
      // Room for four characters, such as \x1b, and the terminating null.
      char buf[5];
      std::snprintf(buf, sizeof buf, "\\x%02x", c);
      out += buf;
    } else {
      out.push_back(ch);
    }
  }
  out.push_back('"');
  return out;
}

base::Result<Url> Url::Parse(std::string_view raw) {
  Url u;
  std::string_view rest = raw;
  // The fragment goes first because a "?", ":" or "/" inside it must not be taken for a delimiter
  // by the steps below.
  if (std::size_t hash = rest.find('#'); hash != std::string_view::npos) {
    u.fragment = std::string(rest.substr(hash + 1));
    rest = rest.substr(0, hash);
    if (auto bad = BadEscape(u.fragment); !bad.empty()) return base::Fail(ParseError(raw, bad));
  }
  for (char c : rest) {
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7f) {
      return base::Fail(ParseError(raw, "net/url: invalid control character in URL"));
    }
  }
  if (rest.empty()) return u;
  if (rest == "*") {
    u.path = "*";
    return u;
  }

  // Scheme: a letter followed by letters, digits, "+", "-" or ".", then ":".
  for (std::size_t i = 0; i < rest.size(); ++i) {
    char c = rest[i];
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')) continue;
    if ((c >= '0' && c <= '9') || c == '+' || c == '-' || c == '.') {
      if (i == 0) break;
      continue;
    }
    // A character that cannot belong to a scheme ends the search, so "/a:b" has none. The scheme
    // is lowered and cut off only when the colon is reached.
    if (c == ':') {
      if (i == 0) return base::Fail(ParseError(raw, "missing protocol scheme"));
      u.scheme = std::string(rest.substr(0, i));
      for (char& s : u.scheme) {
        if (s >= 'A' && s <= 'Z') s = static_cast<char>(s - 'A' + 'a');
      }
      rest = rest.substr(i + 1);
    }
    break;
  }

  // A lone "?" at the end is kept as a flag, since an empty raw_query could not tell "/a?" from
  // "/a". "/a?b?" takes the other branch and gives the query "b?".
  if (rest.size() >= 1 && rest.back() == '?' && rest.find('?') == rest.size() - 1) {
    u.force_query = true;
    rest.remove_suffix(1);
  } else if (std::size_t q = rest.find('?'); q != std::string_view::npos) {
    u.raw_query = std::string(rest.substr(q + 1));
    rest = rest.substr(0, q);
  }

  if (rest.empty() || rest[0] != '/') {
    // "mailto:x" ends here with the opaque text "x"; host and path stay empty.
    if (!u.scheme.empty()) {
      u.opaque = std::string(rest);
      return u;
    }
    std::size_t colon = rest.find(':');
    // With no slash, find gives npos, which is greater than any position, so "1a:b" is refused;
    // "./a:b" passes because its slash comes first.
    if (colon != std::string_view::npos && colon < rest.find('/')) {
      return base::Fail(ParseError(raw, "first path segment in URL cannot contain colon"));
    }
  }

  if ((!u.scheme.empty() || !rest.starts_with("///")) && rest.starts_with("//")) {
    std::string_view authority = rest.substr(2);
    std::size_t slash = authority.find('/');
    rest = slash == std::string_view::npos ? std::string_view() : authority.substr(slash);
    authority = authority.substr(0, slash);
    std::string_view host = authority;
    // The last "@" divides, so "a@b@h" gives the user info "a@b" and the host "h".
    if (std::size_t at = authority.rfind('@'); at != std::string_view::npos) {
      u.has_userinfo = true;
      u.userinfo = std::string(authority.substr(0, at));
      host = authority.substr(at + 1);
      if (auto bad = BadEscape(u.userinfo); !bad.empty()) return base::Fail(ParseError(raw, bad));
    }
    std::string_view port;
    // Colons inside the brackets belong to the IPv6 address, so the port is sought only after "]":
    // "[::1]:80" gives ":80".
    if (host.starts_with("[")) {
      std::size_t close = host.rfind(']');
      if (close == std::string_view::npos) {
        return base::Fail(ParseError(raw, "missing ']' in host"));
      }
      port = host.substr(close + 1);
    } else if (std::size_t colon = host.rfind(':'); colon != std::string_view::npos) {
      port = host.substr(colon);
    }
    if (!ValidOptionalPort(port)) {
      return base::Fail(ParseError(raw, "invalid port " + Quote(port) + " after host"));
    }
    if (auto bad = BadEscape(host); !bad.empty()) return base::Fail(ParseError(raw, bad));
    u.host = std::string(host);
  }
  if (auto bad = BadEscape(rest); !bad.empty()) return base::Fail(ParseError(raw, bad));
  u.path = std::string(rest);
  return u;
}

std::string Url::String() const {
  std::string out;
  if (!scheme.empty()) out += scheme + ":";
  std::string escaped_path = EscapePath(path);
  if (!opaque.empty()) {
    out += opaque;
  } else {
    if (!scheme.empty() || !host.empty() || has_userinfo) {
      if (!host.empty() || !path.empty() || has_userinfo) out += "//";
      if (has_userinfo) out += userinfo + "@";
      out += host;
    }
    // Parse leaves a path after a host empty or starting with "/"; this serves fields set
    // directly, where host "h" and path "a" give "//h/a".
    if (!escaped_path.empty() && escaped_path[0] != '/' && !host.empty()) out.push_back('/');
    out += escaped_path;
  }
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  if (!fragment.empty()) out += "#" + fragment;
  return out;
}

std::string Url::RequestURI() const {
  std::string out = opaque.empty() ? EscapePath(path) : opaque;
  if (out.empty()) out = "/";
  if (force_query || !raw_query.empty()) out += "?" + raw_query;
  return out;
}

std::string Url::Hostname() const {
  std::string_view h = host;
  if (h.starts_with("[")) {
    std::size_t close = h.find(']');
    // The view starts at 1, so the length is close - 1: in "[::1]:80" close is 4, and three
    // characters, "::1", are taken.
    return std::string(h.substr(1, close == std::string_view::npos ? h.npos : close - 1));
  }
  // Without a colon rfind gives npos, and substr then keeps the whole host.
  return std::string(h.substr(0, h.rfind(':')));
}

}  // namespace sdk::rest
