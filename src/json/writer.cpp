#include "json/writer.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// The marks of folded text. Nothing else the writer writes holds a byte below 0x20 (texts
// escape them; numbers and literals have none), so every such byte is a mark and every other
// byte stands for itself.
enum Mark : char {
  kFirst = 1,         // a line break before a container's first value or member
  kNext,              // a comma and a line break
  kFirstName,         // kFirst, then a member name by the number in the next byte, and its colon
  kNextName,          // kNext, then the same
  kNewName,           // the quoted member name up to the next mark gets the next number
  kColon,             // a colon, and a blank when indented
  kOpenObject,        // '{'
  kOpenArray,         // '['
  kCloseObject,       // a line break one level out, then '}'
  kCloseArray,        // the same with ']'
  kCloseEmptyObject,  // '}' right after its '{'
  kCloseEmptyArray,   // ']' right after its '['
  kForgetNames,       // the names numbered so far are numbered no more
};

// The most member names folded text numbers (one byte each), and the longest it numbers; any
// other is written out.
constexpr std::size_t kMaxNames = 256;
constexpr std::size_t kMaxNameSize = 256;
// The laid-out text is gathered in a buffer of kUnfoldBuffer bytes and handed on when it is
// full. Room for a few pieces of up to kShort bytes is always left after it, so that short
// pieces go in without a check; longer ones are checked one by one.
constexpr std::size_t kUnfoldBuffer = 64 * 1024;
constexpr std::size_t kShort = 1024;
constexpr std::size_t kUnfoldRoom = kUnfoldBuffer + 4 * kShort;
// Pieces up to kSlack bytes are copied as one move of kSlack bytes: where they come from has
// that many bytes to read (a name and the line break keep spare bytes after theirs).
constexpr std::size_t kSlack = 32;

// The first mark in `text` from `from` on, or its size.
std::size_t MarkAt(std::string_view text, std::size_t from) {
  std::size_t i = from;
#if defined(__SSE2__)
  const __m128i last_mark = _mm_set1_epi8(0x1F);
  while (i + 16 <= text.size()) {
    const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text.data() + i));
    // Unsigned v <= 0x1F: the smaller of the two is v itself.
    const auto mask =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(v, last_mark), v)));
    if (mask != 0) return i + static_cast<std::size_t>(std::countr_zero(mask));
    i += 16;
  }
#endif
  while (i < text.size() && static_cast<unsigned char>(text[i]) >= 0x20) ++i;
  return i;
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
  if (style_.folded) {
    out_.push_back(comma ? kNext : kFirst);
    return;
  }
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
  if (style_.folded) {
    out_.push_back(kColon);
  } else {
    out_ += style_.indent > 0 ? ": " : ":";
  }
  after_key_ = true;
}

void Writer::PlainKey(std::string_view key) {
  const bool comma = !counts_.empty() && counts_.back()++ > 0;
  after_key_ = true;
  if (style_.folded) {
    FoldedName(comma, key);
    return;
  }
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
}

void Writer::FoldedName(bool comma, std::string_view key) {
  // The name that came after the last one, else any numbered before.
  std::size_t number = names_.size();
  if (!names_.empty()) {
    const std::size_t predicted = next_names_[last_name_];
    if (names_[predicted] == key) {
      number = predicted;
    } else {
      number =
          static_cast<std::size_t>(std::find(names_.begin(), names_.end(), key) - names_.begin());
      if (number < names_.size()) next_names_[last_name_] = static_cast<std::uint8_t>(number);
    }
  }
  if (number < names_.size()) {
    AppendWith(out_, 2, [&](char* p) {
      p[0] = comma ? kNextName : kFirstName;
      p[1] = static_cast<char>(number);
    });
  } else if (number < kMaxNames && key.size() <= kMaxNameSize) {
    if (!names_.empty()) next_names_[last_name_] = static_cast<std::uint8_t>(number);
    names_.emplace_back(key);
    next_names_.push_back(0);
    AppendWith(out_, key.size() + 5, [&](char* p) {
      *p++ = comma ? kNext : kFirst;
      *p++ = kNewName;
      *p++ = '"';
      std::memcpy(p, key.data(), key.size());
      p += key.size();
      *p++ = '"';
      *p = kColon;
    });
  } else {
    // No number left: written out, as Key writes it.
    Separate(comma, counts_.size());
    AppendQuoted(out_, key, style_.escape_html);
    out_.push_back(kColon);
    return;
  }
  last_name_ = number;
}

void Writer::ForgetNames() {
  if (!style_.folded) return;
  out_.push_back(kForgetNames);
  names_.clear();
  next_names_.clear();
  last_name_ = 0;
}

void Writer::Open(char bracket) {
  BeforeValue();
  if (style_.folded) bracket = bracket == '{' ? kOpenObject : kOpenArray;
  out_.push_back(bracket);
  counts_.push_back(0);
}

void Writer::Close(char bracket) {
  bool had_members = counts_.back() > 0;
  counts_.pop_back();
  if (style_.folded) {
    const bool object = bracket == '}';
    out_.push_back(had_members ? (object ? kCloseObject : kCloseArray)
                               : (object ? kCloseEmptyObject : kCloseEmptyArray));
    return;
  }
  if (had_members) Separate(false, counts_.size());
  out_.push_back(bracket);
}

void Writer::BeginObject() { Open('{'); }

void Writer::EndObject() { Close('}'); }

void Writer::BeginArray() { Open('['); }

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

Unfolder::Unfolder(Style style)
    : indent_(static_cast<std::size_t>(std::max(style.indent, 0))),
      buffer_(new char[kUnfoldRoom]),
      line_(",\n") {}

char* Unfolder::Put(char* p, std::string_view text,
                    base::FunctionRef<void(std::string_view)> write) {
  if (text.size() <= kShort) {
    std::memcpy(p, text.data(), text.size());
    return p + text.size();
  }
  if (p != buffer_.get()) write({buffer_.get(), static_cast<std::size_t>(p - buffer_.get())});
  write(text);
  return buffer_.get();
}

std::string_view Unfolder::LineBreak(bool comma) {
  if (indent_ == 0) return {line_.data(), std::size_t{comma}};
  const std::size_t n = std::size_t{comma} + 1 + depth_ * indent_;
  if (line_.size() < 1 + n + kSlack) line_.resize(std::max(2 * line_.size(), 1 + n + kSlack), ' ');
  return {line_.data() + !comma, n};
}

std::string_view Unfolder::NameText(bool comma, std::size_t number) {
  Name& name = names_[number];
  if (name.depth != depth_ || name.comma != comma || name.laid_out.empty()) {
    name.laid_out = LineBreak(comma);
    name.laid_out += name.quoted;
    name.laid_out += indent_ > 0 ? ": " : ":";
    name.laid_out.append(kSlack, ' ');
    name.depth = depth_;
    name.comma = comma;
  }
  return {name.laid_out.data(), name.laid_out.size() - kSlack};
}

void Unfolder::Unfold(std::string_view piece, base::FunctionRef<void(std::string_view)> write) {
  char* const buffer = buffer_.get();
  char* p = buffer;
  // A piece kept with kSlack bytes to read after it, else any piece.
  auto put = [&](std::string_view text, bool slack) {
    if (slack && text.size() <= kSlack) {
      std::memcpy(p, text.data(), kSlack);
      p += text.size();
    } else {
      p = Put(p, text, write);
    }
  };
  auto name = [&](char mark, unsigned char number) {
    if (number < names_.size()) {
      put(NameText(mark == kNextName, number), true);
    } else {
      put(LineBreak(mark == kNextName), true);  // not from a Writer
    }
  };

  std::size_t i = 0;
  if (pending_ != 0 && !piece.empty()) {
    name(pending_, static_cast<unsigned char>(piece[0]));
    pending_ = 0;
    i = 1;
  }
  while (i < piece.size()) {
    if (static_cast<std::size_t>(p - buffer) >= kUnfoldBuffer) {
      write({buffer, static_cast<std::size_t>(p - buffer)});
      p = buffer;
    }
    const std::size_t end = MarkAt(piece, i);
    if (end > i) {
      const std::string_view text = piece.substr(i, end - i);
      if (naming_) names_.back().quoted += text;
      put(text, i + kSlack <= piece.size());
    }
    if (end == piece.size()) break;
    const char mark = piece[end];
    i = end + 1;
    naming_ = false;
    switch (mark) {
      case kFirst:
      case kNext:
        put(LineBreak(mark == kNext), true);
        break;
      case kFirstName:
      case kNextName:
        if (i == piece.size()) {
          pending_ = mark;
        } else {
          name(mark, static_cast<unsigned char>(piece[i++]));
        }
        break;
      case kNewName:
        names_.emplace_back();
        naming_ = true;
        break;
      case kColon:
        p[0] = ':';
        p[1] = ' ';
        p += 1 + (indent_ > 0);
        break;
      case kOpenObject:
      case kOpenArray:
        *p++ = mark == kOpenObject ? '{' : '[';
        ++depth_;
        break;
      case kCloseObject:
      case kCloseArray:
        depth_ -= depth_ > 0;
        put(LineBreak(false), true);
        *p++ = mark == kCloseObject ? '}' : ']';
        break;
      case kCloseEmptyObject:
      case kCloseEmptyArray:
        depth_ -= depth_ > 0;
        *p++ = mark == kCloseEmptyObject ? '}' : ']';
        break;
      case kForgetNames:
        names_.clear();
        break;
      default:
        break;  // not from a Writer
    }
  }
  if (p != buffer) write({buffer, static_cast<std::size_t>(p - buffer)});
}

}  // namespace json
