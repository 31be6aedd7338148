#include "json/writer.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstring>

#include "base/strings.h"
#include "json/plain_run.h"

namespace json {
namespace {

constexpr std::array<bool, 256> PlainBytes(bool escape_html) {
  std::array<bool, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = IsPlainByte(static_cast<unsigned char>(c), escape_html);
  return t;
}
constexpr std::array<bool, 256> kPlain = PlainBytes(false);
constexpr std::array<bool, 256> kPlainHtml = PlainBytes(true);

// Appends `n` bytes that `fill` writes (given where they start), with one check of the room.
template <class Fill>
void AppendWith(std::string& out, std::size_t n, Fill&& fill) {
  const std::size_t old = out.size();
  // The new length is returned as computed here: GCC 12's library hands the operation the
  // grown capacity instead of the size asked for.
  out.resize_and_overwrite(old + n, [&](char* p, std::size_t) {
    fill(p + old);
    return old + n;
  });
}

}  // namespace

void AppendQuoted(std::string& out, std::string_view s, bool escape_html) {
  static const char kHex[] = "0123456789abcdef";
  const bool* plain = escape_html ? kPlainHtml.data() : kPlain.data();
  // The end of the run of bytes from `from` on that need no escaping.
  auto plain_end = [&](std::size_t from) {
    std::size_t end = PlainAsciiEnd(s, from, escape_html);
    while (end < s.size() && plain[static_cast<unsigned char>(s[end])]) ++end;
    return end;
  };
  // Most texts need no escaping at all: they go in with one copy.
  std::size_t run = plain_end(0);
  if (run == s.size()) {
    AppendWith(out, s.size() + 2, [&](char* p) {
      p[0] = '"';
      std::memcpy(p + 1, s.data(), s.size());
      p[s.size() + 1] = '"';
    });
    return;
  }
  out.push_back('"');
  out.append(s.data(), run);
  std::size_t i = run;
  while (i < s.size()) {
    // Copy the run of bytes that need no escaping in one go.
    run = plain_end(i);
    out.append(s.data() + i, run - i);
    i = run;
    if (i >= s.size()) break;
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
      switch (c) {
        case '"':
          out += "\\\"";
          break;
        case '\\':
          out += "\\\\";
          break;
        case '\n':
          out += "\\n";
          break;
        case '\r':
          out += "\\r";
          break;
        case '\t':
          out += "\\t";
          break;
        default:
          out += "\\u00";
          out.push_back(kHex[c >> 4]);
          out.push_back(kHex[c & 0xF]);
      }
      ++i;
      continue;
    }
    std::size_t n = base::Utf8SequenceLength(s, i);
    if (n == 0) {
      out += "\\ufffd";
      ++i;
      continue;
    }
    // U+2028 and U+2029 break JavaScript readers of the output; escape them.
    if (n == 3 && c == 0xE2 && static_cast<unsigned char>(s[i + 1]) == 0x80 &&
        (static_cast<unsigned char>(s[i + 2]) & 0xFE) == 0xA8) {
      out += (s[i + 2] & 1) ? "\\u2029" : "\\u2028";
    } else {
      out.append(s.substr(i, n));
    }
    i += n;
  }
  out.push_back('"');
}

std::string FormatDouble(double d) {
  if (!std::isfinite(d)) return "null";
  char buf[64];
  double a = std::fabs(d);
  bool exponent = a != 0 && (a < 1e-6 || a >= 1e21);
  auto r = std::to_chars(buf, buf + sizeof buf, d,
                         exponent ? std::chars_format::scientific : std::chars_format::fixed);
  std::string s(buf, r.ptr);
  if (exponent) {
    // "1e-07" -> "1e-7": one exponent digit where one suffices.
    std::size_t e = s.find('e');
    if (e != std::string::npos && s.size() - e == 4 && s[e + 2] == '0') {
      s.erase(e + 2, 1);
    }
  }
  return s;
}

void Writer::Separate(bool comma, std::size_t depth) {
  const std::size_t pad = depth * static_cast<std::size_t>(style_.indent);
  const bool newline = style_.indent > 0;
  if (!comma && !newline) return;
  AppendWith(out_, std::size_t{comma} + std::size_t{newline} + pad, [&](char* p) {
    if (comma) *p++ = ',';
    if (newline) {
      *p++ = '\n';
      std::memset(p, ' ', pad);
    }
  });
}

void Writer::BeforeValue() {
  if (after_key_) {
    after_key_ = false;
    return;
  }
  if (counts_.empty()) return;
  Separate(counts_.back()++ > 0, counts_.size());
}

void Writer::Key(std::string_view key) {
  const bool comma = !counts_.empty() && counts_.back()++ > 0;
  Separate(comma, counts_.size());
  AppendQuoted(out_, key, style_.escape_html);
  out_ += style_.indent > 0 ? ": " : ":";
  after_key_ = true;
}

void Writer::PlainKey(std::string_view key) {
  const bool comma = !counts_.empty() && counts_.back()++ > 0;
  const bool indented = style_.indent > 0;
  const std::size_t pad = indented ? counts_.size() * static_cast<std::size_t>(style_.indent) : 0;
  // ,\n<pad>"key": in one piece (no comma before the first member, no blanks when compact)
  const std::size_t n = std::size_t{comma} + (indented ? 1 + pad : 0) + key.size() + 3 + indented;
  AppendWith(out_, n, [&](char* p) {
    if (comma) *p++ = ',';
    if (indented) {
      *p++ = '\n';
      std::memset(p, ' ', pad);
      p += pad;
    }
    *p++ = '"';
    std::memcpy(p, key.data(), key.size());
    p += key.size();
    *p++ = '"';
    *p++ = ':';
    if (indented) *p = ' ';
  });
  after_key_ = true;
}

void Writer::BeginObject() {
  BeforeValue();
  out_.push_back('{');
  counts_.push_back(0);
}

void Writer::Close(char bracket) {
  bool had_members = counts_.back() > 0;
  counts_.pop_back();
  if (had_members) Separate(false, counts_.size());
  out_.push_back(bracket);
}

void Writer::EndObject() { Close('}'); }

void Writer::BeginArray() {
  BeforeValue();
  out_.push_back('[');
  counts_.push_back(0);
}

void Writer::EndArray() { Close(']'); }

void Writer::String(std::string_view s) {
  BeforeValue();
  AppendQuoted(out_, s, style_.escape_html);
}

void Writer::Bool(bool b) {
  BeforeValue();
  out_ += b ? "true" : "false";
}

void Writer::Null() {
  BeforeValue();
  out_ += "null";
}

void Writer::Int(int64_t i) {
  BeforeValue();
  out_ += std::to_string(i);
}

void Writer::Uint(uint64_t u) {
  BeforeValue();
  out_ += std::to_string(u);
}

void Writer::Double(double d) {
  BeforeValue();
  out_ += FormatDouble(d);
}

void Writer::Number(std::string_view text) {
  BeforeValue();
  out_ += text;
}

void Writer::Any(const nlohmann::json& v) {
  switch (v.type()) {
    case nlohmann::json::value_t::null:
    case nlohmann::json::value_t::discarded:
      Null();
      break;
    case nlohmann::json::value_t::boolean:
      Bool(v.get<bool>());
      break;
    case nlohmann::json::value_t::number_integer:
    case nlohmann::json::value_t::number_unsigned:
    case nlohmann::json::value_t::number_float:
      Double(v.get<double>());
      break;
    case nlohmann::json::value_t::string:
      String(v.get_ref<const std::string&>());
      break;
    case nlohmann::json::value_t::array:
      BeginArray();
      for (const auto& e : v) Any(e);
      EndArray();
      break;
    case nlohmann::json::value_t::object:
      BeginObject();
      for (const auto& [k, e] : v.items()) {
        Key(k);
        Any(e);
      }
      EndObject();
      break;
    case nlohmann::json::value_t::binary:
      Null();
      break;
  }
}

}  // namespace json
