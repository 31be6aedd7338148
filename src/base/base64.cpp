/*
 * Converts between bytes and Base64 text, 3 bytes to 4 symbols of 6 bits. Both decoders share one
 * routine and differ in the lookup table and in padding, which the standard decoder strips first
 * and the URL decoder does not accept.
 */
#include "base/base64.h"

#include <array>

namespace base {
namespace {

constexpr std::string_view kStd =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
// Differs from kStd only in the symbols for 62 and 63.
constexpr std::string_view kURL =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

// Maps each byte to its symbol's value, 0 to 63, or -1 when it is not in the alphabet; "=" is
// therefore refused by Decode.
std::array<int, 256> Table(std::string_view alphabet) {
  std::array<int, 256> t;
  t.fill(-1);
  for (std::size_t i = 0; i < alphabet.size(); ++i) t[static_cast<unsigned char>(alphabet[i])] = i;
  return t;
}

// Decodes symbols without padding; a final partial group of 2 or 3 symbols is allowed.
std::optional<std::string> Decode(std::string_view text, const std::array<int, 256>& table) {
  std::string out;
  out.reserve(text.size() / 4 * 3 + 3);
  uint32_t acc = 0;
  int bits = 0;
  for (char c : text) {
    int v = table[static_cast<unsigned char>(c)];
    if (v < 0) return std::nullopt;
    // Old bits run off the top of the unsigned accumulator harmlessly, since at most the low 12
    // are still in use.
    acc = (acc << 6) | static_cast<uint32_t>(v);
    bits += 6;
    if (bits >= 8) {
      bits -= 8;
      out.push_back(static_cast<char>((acc >> bits) & 0xFF));
    }
  }
  // A single leftover symbol is never valid; unused trailing bits are ignored, as decoders
  // commonly do.
  if (bits >= 6) return std::nullopt;
  return out;
}

}  // namespace

std::string Base64Encode(std::string_view bytes) {
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 3 <= bytes.size(); i += 3) {
    uint32_t n = (static_cast<unsigned char>(bytes[i]) << 16) |
                 (static_cast<unsigned char>(bytes[i + 1]) << 8) |
                 static_cast<unsigned char>(bytes[i + 2]);
    out += kStd[n >> 18];
    out += kStd[(n >> 12) & 63];
    out += kStd[(n >> 6) & 63];
    out += kStd[n & 63];
  }
  // One leftover byte gives two symbols and "==", two give three symbols and "=": "M" becomes
  // "TQ==", "Ma" becomes "TWE=".
  if (std::size_t rest = bytes.size() - i; rest > 0) {
    uint32_t n = static_cast<unsigned char>(bytes[i]) << 16;
    if (rest == 2) n |= static_cast<unsigned char>(bytes[i + 1]) << 8;
    out += kStd[n >> 18];
    out += kStd[(n >> 12) & 63];
    out += rest == 2 ? kStd[(n >> 6) & 63] : '=';
    out += '=';
  }
  return out;
}

std::optional<std::string> Base64Decode(std::string_view text) {
  static const auto table = Table(kStd);
  if (text.size() % 4 != 0) return std::nullopt;
  // Strips two "=" at most; a third stays in the text and makes Decode fail.
  std::size_t pad = 0;
  while (pad < 2 && pad < text.size() && text[text.size() - 1 - pad] == '=') ++pad;
  return Decode(text.substr(0, text.size() - pad), table);
}

std::optional<std::string> Base64URLDecodeRaw(std::string_view text) {
  static const auto table = Table(kURL);
  return Decode(text, table);
}

}  // namespace base
