#include "sdk/configuration/token_info.h"

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

namespace sdk::configuration {
namespace {

// The expiry claim, read apart from the others because it becomes a point in time.
struct ExpiryClaim {
  std::optional<int64_t> Exp;
  static constexpr auto JsonFields() { return std::make_tuple(json::M("exp", &ExpiryClaim::Exp)); }
};

int Base64Value(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '+') return 62;
  if (c == '/') return 63;
  return -1;
}

// Standard base64 (RFC 4648, "+" and "/") with the padding required.
std::optional<std::string> DecodeBase64(std::string_view in) {
  if (in.size() % 4 != 0) return std::nullopt;
  std::string out;
  out.reserve(in.size() / 4 * 3);
  for (std::size_t i = 0; i < in.size(); i += 4) {
    const bool last = i + 4 == in.size();
    int pad = 0;
    uint32_t group = 0;
    for (std::size_t k = 0; k < 4; ++k) {
      char c = in[i + k];
      if (c == '=' && last && k >= 2) {
        ++pad;
        group <<= 6;
        continue;
      }
      int v = Base64Value(c);
      if (v < 0 || pad > 0) return std::nullopt;
      group = (group << 6) | static_cast<uint32_t>(v);
    }
    out.push_back(static_cast<char>(group >> 16));
    if (pad < 2) out.push_back(static_cast<char>((group >> 8) & 0xFF));
    if (pad < 1) out.push_back(static_cast<char>(group & 0xFF));
  }
  return out;
}

// Puts back the "=" padding that JWTs leave out.
std::string restorePadding(std::string_view part) {
  std::string s(part);
  switch (s.size() % 4) {
    case 2:
      s += "==";
      break;
    case 3:
      s += "=";
      break;
  }
  return s;
}

// Decodes the payload of `token` into `claims` and its expiry; false when anything fails.
template <class Claims>
bool decodeAccessToken(const std::string& token, Claims& claims) {
  std::vector<std::string_view> parts;
  std::string_view rest = token;
  for (std::size_t dot; (dot = rest.find('.')) != std::string_view::npos;) {
    parts.push_back(rest.substr(0, dot));
    rest.remove_prefix(dot + 1);
  }
  parts.push_back(rest);
  if (parts.size() < 3) return false;
  auto payload = DecodeBase64(restorePadding(parts[1]));
  if (!payload) return false;
  ExpiryClaim expiry;
  if (!json::Unmarshal(*payload, claims).ok() || !json::Unmarshal(*payload, expiry).ok()) {
    return false;
  }
  if (expiry.Exp) claims.Expiry = base::Timestamp::FromUnix(*expiry.Exp).Local();
  return true;
}

template <class Claims>
Claims Decode(const std::string& token) {
  Claims claims;
  if (!decodeAccessToken(token, claims)) return Claims{};
  return claims;
}

}  // namespace

IAMTokenInfo NewIAMTokenInfo(const std::string& token) { return Decode<IAMTokenInfo>(token); }

UAATokenInfo NewUAATokenInfo(const std::string& token) { return Decode<UAATokenInfo>(token); }

}  // namespace sdk::configuration
