/*
 * Decodes JSON with a cursor, pos_, over the bytes in text_, and builds the key trees that say
 * which members are wanted. Single tokens are checked and consumed in place, while Array, Object,
 * Skip and Any work through nested values by calling back or recursing. When the bytes at hand run
 * out, More slides the window and adjusts pos_, mark_ and base_ together, so a position or view
 * taken earlier may no longer hold after a call that can pull input. Strings that need decoding,
 * and those being skipped, go through StringInto. Syntax errors are worded by Unexpected from the
 * byte at pos_, so the cursor must stand on the offending byte first.
 */
#include "json/reader.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <system_error>

#include "base/strings.h"
#include "json/plain_run.h"

namespace json {
namespace {

// Deeply nested input would otherwise exhaust the stack.
constexpr int kMaxDepth = 512;

// Picks the sequence length from the size of the code point, then puts the high bits in the lead
// byte and six bits in each byte after it. For 0xFFFD the third branch applies: 0xE0|0xF,
// 0x80|0x3F and 0x80|0x3D give EF BF BD. Surrogates are not filtered here, so the caller must have
// replaced them already.
void AppendUtf8(std::string& out, uint32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

constexpr uint32_t kReplacement = 0xFFFD;

// The result is 0 to 15, or -1 for a character that is no hex digit, which hex4 in StringInto
// tests for.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

}  // namespace

Selection::Selection(std::initializer_list<std::string_view> paths)
    : Selection(std::span<const std::string_view>(paths.begin(), paths.size())) {}

// With no paths at all children_ stays empty, and Whole then reports true: an empty list selects
// everything, not nothing.
Selection::Selection(std::span<const std::string_view> paths) {
  for (std::string_view path : paths) Add(path);
}

Selection Selection::With(std::initializer_list<std::string_view> paths) const {
  return With(std::span<const std::string_view>(paths.begin(), paths.size()));
}

// Works on a deep copy, so this selection and pointers obtained from its Child are left untouched.
Selection Selection::With(std::span<const std::string_view> paths) const {
  Selection wider = *this;
  for (std::string_view path : paths) wider.Add(path);
  return wider;
}

// Handles one key per call and recurses on the rest: "kinds.versions.id" finds or makes the child
// "kinds", which then adds "versions.id". An existing child is reused, so paths with a common
// start share one branch and a key occurs once per level.
void Selection::Add(std::string_view path) {
  const std::size_t dot = path.find('.');
  const std::string_view key = path.substr(0, dot);
  auto it = std::find_if(children_.begin(), children_.end(),
                         [&](const auto& child) { return child.first == key; });
  if (it == children_.end()) {
    children_.emplace_back(std::string(key), Selection());
    // Growing the vector may move its elements, so the iterator is taken afresh.
    it = children_.end() - 1;
  }
  if (dot == std::string_view::npos) {
    // The flag is never cleared by deeper paths: "a" together with "a.b" reads all of "a", in
    // whichever order they are added.
    it->second.whole_ = true;
  } else {
    it->second.Add(path.substr(dot + 1));
  }
}

// The pointer leads into this tree, so it is good only while this selection lives and is not
// assigned to.
const Selection* Selection::Child(std::string_view key) const {
  for (const auto& [name, child] : children_) {
    if (name == key) return &child;
  }
  return nullptr;
}

const char* Reader::TypeName(Type t) {
  switch (t) {
    case Type::kNull:
      return "null";
    case Type::kBool:
      return "bool";
    case Type::kNumber:
      return "number";
    case Type::kString:
      return "string";
    case Type::kArray:
      return "array";
    case Type::kObject:
      return "object";
  }
  return "value";
}

// On return text_ may view other memory and pos_ may be smaller, though both still describe the
// same input byte, since base_ grows by what pos_ loses. Callers must therefore index through pos_
// again rather than keep a local index across the call.
bool Reader::More() {
  if (source_ == nullptr || source_done_) return false;
  // The next chunk replaces the current one, so the bytes still needed move to the window first.
  std::size_t keep = std::min(pos_, mark_);
  if (windowed_) {
    window_.erase(0, keep);
  } else {
    window_.assign(text_.substr(keep));
  }
  base_ += keep;
  pos_ -= keep;
  if (mark_ != kNoMark) mark_ -= keep;
  // This call ends the life of the previous chunk, which is why the carried bytes were copied into
  // window_ above.
  std::string_view chunk = source_->Next();
  if (chunk.empty()) {
    source_done_ = true;
    // The unread or marked bytes stay readable at the end of the input, so a token that was being
    // read can still be finished or reported.
    text_ = window_;
    windowed_ = true;
    return false;
  }
  if (window_.empty()) {
    // Nothing carried over: read the chunk where it is.
    text_ = chunk;
    windowed_ = false;
  } else {
    window_.append(chunk);
    // Appending may reallocate window_, so the view is set again each time.
    text_ = window_;
    windowed_ = true;
  }
  return true;
}

// Consumes the comma but leaves a closing bracket, and depth_ is not changed, so closing the array
// remains the caller's business.
Reader::After Reader::ArrayRest() {
  SkipSpace();
  if (!Avail()) return After::kOther;
  if (text_[pos_] == ',') {
    ++pos_;
    return After::kComma;
  }
  return text_[pos_] == ']' ? After::kClose : After::kOther;
}

bool Reader::SkipTo(std::size_t to) {
  // The cursor never moves backwards: an offset already passed counts as reached.
  if (to <= Offset()) return true;
  while (base_ + text_.size() < to) {
    // Marking the buffer as consumed lets More drop it and read the next chunk in place. With
    // base_ 100, 50 bytes in text_ and a target of 180, base_ becomes 150; another 50 bytes reach
    // 200, and pos_ ends at 30. Since depth_ is not touched, the bytes stepped over must close
    // whatever they open.
    pos_ = text_.size();
    if (!More()) return false;
  }
  pos_ = to - base_;
  return true;
}

// Also entered for control characters, which the inline test lets through; those that are not
// white space end the loop without being consumed.
void Reader::SkipSpaceSlow() {
  do {
    while (pos_ < text_.size()) {
      char c = text_[pos_];
      if (c != ' ' && c != '\t' && c != '\n' && c != '\r') return;
      ++pos_;
    }
  } while (More());
}

// At the end of the input the context is dropped, which is why some callers pass an empty one.
// Nothing is consumed.
base::Error Reader::Unexpected(const char* context) {
  if (!Avail()) return base::Error::New("unexpected end of JSON input");
  // Unsigned, so that a byte such as 0xE9 prints as \xe9 and not as a sign-extended number.
  auto c = static_cast<unsigned char>(text_[pos_]);
  char shown[16];
  if (c >= 0x20 && c < 0x7F) {
    std::snprintf(shown, sizeof shown, "'%c'", c);
  } else {
    std::snprintf(shown, sizeof shown, "'\\x%02x'", c);
  }
  return base::Error::New(std::string("invalid character ") + shown + " " + context);
}

base::Error Reader::Expect(char c, const char* context) {
  SkipSpace();
  if (Avail() && text_[pos_] == c) {
    ++pos_;
    return {};
  }
  return Unexpected(context);
}

base::Error Reader::Literal(std::string_view word) {
  // The result can be ignored: substr shortens at the end of the input, so a cut word simply fails
  // the comparison. For "nul" the scan below then stops at the end and the error is an unexpected
  // end.
  Have(word.size());
  if (text_.substr(pos_, word.size()) != word) {
    // Point at the first byte that differs.
    std::size_t i = 0;
    while (pos_ + i < text_.size() && i < word.size() && text_[pos_ + i] == word[i]) ++i;
    pos_ += i;
    return Unexpected(i == 0 ? "looking for beginning of value" : "in literal");
  }
  // What follows the word is not looked at; in "truex" the x is left for the next read to refuse.
  pos_ += word.size();
  return {};
}

base::Error Reader::Enter() {
  // Level 512 is accepted and level 513 fails. Whoever calls this must lower depth_ again when it
  // consumes the closing bracket; on failure the count stays raised, as the reader is finished
  // anyway.
  if (++depth_ > kMaxDepth) return base::Error::New("JSON nested too deeply");
  return {};
}

base::Result<Reader::Type> Reader::Peek() {
  SkipSpace();
  if (!Avail()) return base::Fail(Unexpected(""));
  switch (text_[pos_]) {
    case 'n':
      return Type::kNull;
    case 't':
    case 'f':
      return Type::kBool;
    case '"':
      return Type::kString;
    case '[':
      return Type::kArray;
    case '{':
      return Type::kObject;
    default: {
      char c = text_[pos_];
      if (c == '-' || (c >= '0' && c <= '9')) return Type::kNumber;
      return base::Fail(Unexpected("looking for beginning of value"));
    }
  }
}

base::Error Reader::Null() {
  SkipSpace();
  return Literal("null");
}

base::Result<bool> Reader::Bool() {
  SkipSpace();
  if (Avail() && text_[pos_] == 't') {
    if (auto e = Literal("true"); !e.ok()) return base::Fail(e);
    return true;
  }
  // Any first byte other than t lands here too, and Literal words the error for it.
  if (auto e = Literal("false"); !e.ok()) return base::Fail(e);
  return false;
}

base::Result<std::string_view> Reader::NumberText() {
  SkipSpace();
  // The mark keeps the whole number in text_ when it straddles chunks.
  mark_ = pos_;
  auto digit = [&] { return Avail() && text_[pos_] >= '0' && text_[pos_] <= '9'; };
  auto fail = [&](const char* context) {
    // Cleared before Unexpected, which may itself pull input and no longer needs the start of the
    // number.
    mark_ = kNoMark;
    return base::Fail(Unexpected(context));
  };
  if (Avail() && text_[pos_] == '-') ++pos_;
  if (!digit()) return fail("in numeric literal");
  // A leading zero stands alone: "01" yields "0", and the 1 is left for the caller to trip over as
  // a missing comma or bracket.
  if (text_[pos_] == '0') {
    ++pos_;
  } else {
    while (digit()) ++pos_;
  }
  if (Avail() && text_[pos_] == '.') {
    ++pos_;
    if (!digit()) return fail("after decimal point in numeric literal");
    while (digit()) ++pos_;
  }
  if (Avail() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
    ++pos_;
    if (Avail() && (text_[pos_] == '+' || text_[pos_] == '-')) ++pos_;
    if (!digit()) return fail("in exponent of numeric literal");
    while (digit()) ++pos_;
  }
  // mark_ is read here instead of a local start because More may have shifted it while the digits
  // were read.
  std::string_view number = text_.substr(mark_, pos_ - mark_);
  mark_ = kNoMark;
  return number;
}

base::Result<double> Reader::Number() {
  auto text = NumberText();
  if (!text) return base::Fail(text.error());
  // The view is still good, since nothing pulls input between NumberText and this point.
  auto d = base::ParseDouble(*text);
  if (!d) return base::Fail("cannot read number " + std::string(*text) + ": out of range");
  return *d;
}

base::Result<std::string> Reader::String() {
  std::string out;
  if (auto e = String(out); !e.ok()) return base::Fail(e);
  return out;
}

base::Error Reader::String(std::string& out) {
  SkipSpace();
  out.clear();
  return StringInto(&out);
}

// Never pulls input, so the index it returns is valid for text_ as it stands. It stops at a quote,
// a backslash, a control character, a malformed or cut UTF-8 sequence, or the end of the bytes at
// hand, and the caller finds out which.
std::size_t Reader::UnchangedEnd(std::size_t from) const {
  std::size_t run = PlainAsciiEnd(text_, from, false);
  while (run < text_.size()) {
    auto c = static_cast<unsigned char>(text_[run]);
    if (c == '"' || c == '\\' || c < 0x20) break;
    if (c < 0x80) {
      ++run;
    } else if (std::size_t n = base::Utf8SequenceLength(text_, run); n > 0) {
      run += n;
    } else {
      break;
    }
  }
  return run;
}

base::Result<std::string_view> Reader::StringView(std::string& scratch) {
  SkipSpace();
  // Limited to a text whole in memory: a view into a chunk would die with the next pull. For "ab"
  // in quotes at pos_ 0, end is 3, the view covers bytes 1 and 2, and pos_ becomes 4.
  if (source_ == nullptr && pos_ < text_.size() && text_[pos_] == '"') {
    std::size_t end = UnchangedEnd(pos_ + 1);
    if (end < text_.size() && text_[end] == '"') {
      std::string_view view = text_.substr(pos_ + 1, end - pos_ - 1);
      pos_ = end + 1;
      return view;
    }
  }
  scratch.clear();
  if (auto e = StringInto(&scratch); !e.ok()) return base::Fail(e);
  return std::string_view(scratch);
}

// Appends without clearing, so callers pass an empty string. White space must already have been
// skipped.
base::Error Reader::StringInto(std::string* out_or_null) {
  if (!Avail() || text_[pos_] != '"') return Unexpected("looking for beginning of string");
  ++pos_;
  // Most strings are kept as they are and end within the bytes at hand: one scan, one copy.
  if (const std::size_t end = UnchangedEnd(pos_); end < text_.size() && text_[end] == '"') {
    if (out_or_null != nullptr) out_or_null->append(text_.data() + pos_, end - pos_);
    pos_ = end + 1;
    return {};
  }
  // Skipped strings are checked the same way but nothing is kept.
  std::string discard;
  // Escapes and replacements are written through this reference without testing for null; when
  // skipping they go to discard.
  std::string& out = out_or_null != nullptr ? *out_or_null : discard;
  const bool keep = out_or_null != nullptr;
  while (true) {
    // Copy the plain run, well-formed UTF-8 included, in one go.
    std::size_t run = UnchangedEnd(pos_);
    if (keep) out.append(text_.substr(pos_, run - pos_));
    // Moving past the copied run before More lets it drop those bytes, so a long string does not
    // pile up in window_ and needs no mark.
    pos_ = run;
    if (pos_ >= text_.size()) {
      if (More()) continue;
      return Unexpected("");
    }
    auto c = static_cast<unsigned char>(text_[pos_]);
    if (c == '"') {
      ++pos_;
      return {};
    }
    if (c < 0x20) return Unexpected("in string literal");
    if (c >= 0x80) {
      // A sequence cut by the end of the buffered input is read once more input is in; what
      // is not UTF-8 becomes the replacement character.
      Have(4);
      if (std::size_t n = base::Utf8SequenceLength(text_, pos_); n > 0) {
        out.append(text_.substr(pos_, n));
        pos_ += n;
        continue;
      }
      AppendUtf8(out, kReplacement);
      // Only one byte is given up, so decoding resumes at the very next byte and a damaged
      // sequence can give several replacement characters.
      ++pos_;
      continue;
    }
    // Escape sequence.
    ++pos_;
    if (!Avail()) return Unexpected("");
    char e = text_[pos_++];
    switch (e) {
      case '"':
        out.push_back('"');
        break;
      case '\\':
        out.push_back('\\');
        break;
      case '/':
        out.push_back('/');
        break;
      case 'b':
        out.push_back('\b');
        break;
      case 'f':
        out.push_back('\f');
        break;
      case 'n':
        out.push_back('\n');
        break;
      case 'r':
        out.push_back('\r');
        break;
      case 't':
        out.push_back('\t');
        break;
      case 'u': {
        auto hex4 = [&](uint32_t& v) {
          // pos_ advances only after all four digits have proved good, so a failed call leaves it
          // at the first of them.
          if (!Have(4)) return false;
          v = 0;
          for (int k = 0; k < 4; ++k) {
            int h = HexValue(text_[pos_ + k]);
            if (h < 0) return false;
            v = v * 16 + static_cast<uint32_t>(h);
          }
          pos_ += 4;
          return true;
        };
        uint32_t cp;
        if (!hex4(cp)) return Unexpected("in \\u hexadecimal character escape");
        if (cp >= 0xD800 && cp <= 0xDBFF) {
          uint32_t low;
          // The six bytes of the low half's escape come into text_ at once, so that a failed
          // look can step back to `save`.
          Have(6);
          std::size_t save = pos_;
          if (pos_ + 1 < text_.size() && text_[pos_] == '\\' && text_[pos_ + 1] == 'u' &&
              (pos_ += 2, hex4(low)) && low >= 0xDC00 && low <= 0xDFFF) {
            cp = 0x10000 + ((cp - 0xD800) << 10) + (low - 0xDC00);
          } else {
            pos_ = save;
            cp = kReplacement;
          }
        } else if (cp >= 0xDC00 && cp <= 0xDFFF) {
          cp = kReplacement;
        }
        AppendUtf8(out, cp);
        break;
      }
      default:
        // Back onto the character after the backslash, so that the error shows it.
        --pos_;
        return Unexpected("in string escape code");
    }
  }
}

base::Error Reader::Object(base::FunctionRef<base::Error(const std::string& key)> member) {
  // A count of 0 leaves Members nothing to compare, so every key is decoded and passed on. The key
  // buffer is reused for the next member, so a callback that keeps the key must copy it.
  return Members([](std::size_t) { return std::string_view(); }, 0, 0,
                 [&](std::size_t, const std::string& key) { return member(key); });
}

base::Error Reader::Array(base::FunctionRef<base::Error()> element) {
  if (auto e = Expect('[', "looking for beginning of array"); !e.ok()) return e;
  if (auto e = Enter(); !e.ok()) return e;
  SkipSpace();
  // The empty array is settled before the loop, which expects an element each time round. After a
  // comma the loop goes straight to element, so "[1,]" fails only because the callback finds no
  // value at the bracket.
  if (Avail() && text_[pos_] == ']') {
    ++pos_;
    --depth_;
    return {};
  }
  while (true) {
    if (auto e = element(); !e.ok()) return e;
    SkipSpace();
    if (Avail() && text_[pos_] == ',') {
      ++pos_;
      continue;
    }
    if (Avail() && text_[pos_] == ']') {
      ++pos_;
      --depth_;
      return {};
    }
    return Unexpected("after array element");
  }
}

base::Error Reader::Skip() {
  // Checked as strictly as a read, but nothing is built: no keys, no texts, no callbacks.
  auto type = Peek();
  if (!type) return type.error();
  switch (*type) {
    case Type::kNull:
      return Null();
    case Type::kBool: {
      auto b = Bool();
      return b ? base::Error() : b.error();
    }
    case Type::kNumber: {
      // Only the form is checked; the value is never computed, so a number too large for a double
      // is stepped over.
      auto n = NumberText();
      return n ? base::Error() : n.error();
    }
    case Type::kString:
      return StringInto(nullptr);
    case Type::kArray:
    case Type::kObject:
      break;
  }
  const bool object = *type == Type::kObject;
  ++pos_;  // the opening bracket Peek saw
  if (auto e = Enter(); !e.ok()) return e;
  SkipSpace();
  if (Avail() && text_[pos_] == (object ? '}' : ']')) {
    ++pos_;
    --depth_;
    return {};
  }
  while (true) {
    if (object) {
      SkipSpace();
      if (auto e = StringInto(nullptr); !e.ok()) return e;
      if (auto e = Expect(':', "after object key"); !e.ok()) return e;
    }
    // The recursion is bounded by Enter, which each nested array or object passes through.
    if (auto e = Skip(); !e.ok()) return e;
    SkipSpace();
    if (Avail() && text_[pos_] == ',') {
      ++pos_;
      continue;
    }
    if (Avail() && text_[pos_] == (object ? '}' : ']')) {
      ++pos_;
      --depth_;
      return {};
    }
    return Unexpected(object ? "after object key:value pair" : "after array element");
  }
}

base::Result<nlohmann::json> Reader::Any() {
  auto type = Peek();
  if (!type) return base::Fail(type.error());
  switch (*type) {
    case Type::kNull:
      if (auto e = Null(); !e.ok()) return base::Fail(e);
      return nlohmann::json();
    case Type::kBool: {
      auto b = Bool();
      if (!b) return base::Fail(b.error());
      return nlohmann::json(*b);
    }
    case Type::kNumber: {
      auto d = Number();
      if (!d) return base::Fail(d.error());
      return nlohmann::json(*d);
    }
    case Type::kString: {
      auto s = String();
      if (!s) return base::Fail(s.error());
      return nlohmann::json(std::move(*s));
    }
    case Type::kArray: {
      nlohmann::json arr = nlohmann::json::array();
      auto e = Array([&]() -> base::Error {
        auto v = Any();
        if (!v) return v.error();
        arr.push_back(std::move(*v));
        return {};
      });
      if (!e.ok()) return base::Fail(e);
      return arr;
    }
    case Type::kObject: {
      nlohmann::json obj = nlohmann::json::object();
      auto e = Object([&](const std::string& key) -> base::Error {
        auto v = Any();
        if (!v) return v.error();
        // A repeated key overwrites the earlier value, so the last one wins.
        obj[key] = std::move(*v);
        return {};
      });
      if (!e.ok()) return base::Fail(e);
      return obj;
    }
  }
  return nlohmann::json();
}

base::Error Reader::End() {
  SkipSpace();
  // Reading from a source, this pulls chunks until one holds something other than white space or
  // the input is over.
  if (Avail()) return Unexpected("after top-level value");
  return {};
}

bool Reader::AtEnd() {
  SkipSpace();
  return !Avail();
}

}  // namespace json
