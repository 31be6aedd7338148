/*
 * Peels the text from its end: the build after the first "+", then the pre-release after the first
 * "-", then three numbers. The order matters, since a build may hold a "-": "1.0.0+a-b" has the
 * build "a-b" and no pre-release.
 */
#include "base/semver.h"

#include <charconv>

namespace base {
namespace {

bool Number(std::string_view s, uint64_t& out) {
  if (s.empty() || (s.size() > 1 && s[0] == '0')) return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  // The end check refuses "1x", and the error code refuses a value beyond 64 bits.
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// Dot-separated identifiers of [0-9A-Za-z-]; numeric pre-release identifiers without leading 0.
bool Identifiers(std::string_view s, bool numeric_rule) {
  if (s.empty()) return false;
  std::size_t start = 0;
  while (true) {
    std::size_t dot = s.find('.', start);
    std::string_view id = s.substr(start, dot == std::string_view::npos ? s.npos : dot - start);
    // Catches "a..b" and also "a.", where the start lands on the end of the text and yields an
    // empty piece.
    if (id.empty()) return false;
    bool all_digits = true;
    for (char c : id) {
      bool digit = c >= '0' && c <= '9';
      if (!digit && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '-') return false;
      all_digits = all_digits && digit;
    }
    // "rc.01" fails here, while "rc.0" and "rc.01a" pass.
    if (numeric_rule && all_digits && id.size() > 1 && id[0] == '0') return false;
    if (dot == std::string_view::npos) return true;
    start = dot + 1;
  }
}

}  // namespace

std::optional<SemVer> ParseSemVer(std::string_view text) {
  SemVer v;
  std::size_t plus = text.find('+');
  if (plus != std::string_view::npos) {
    v.build = std::string(text.substr(plus + 1));
    if (!Identifiers(v.build, false)) return std::nullopt;
    text = text.substr(0, plus);
  }
  std::size_t dash = text.find('-');
  if (dash != std::string_view::npos) {
    v.pre = std::string(text.substr(dash + 1));
    if (!Identifiers(v.pre, true)) return std::nullopt;
    text = text.substr(0, dash);
  }
  std::size_t d1 = text.find('.');
  // Without a first dot, d1 + 1 would wrap to 0, so the miss is passed on.
  std::size_t d2 = d1 == std::string_view::npos ? d1 : text.find('.', d1 + 1);
  if (d2 == std::string_view::npos) return std::nullopt;
  if (!Number(text.substr(0, d1), v.major) || !Number(text.substr(d1 + 1, d2 - d1 - 1), v.minor) ||
      !Number(text.substr(d2 + 1), v.patch)) {
    return std::nullopt;
  }
  return v;
}

}  // namespace base
