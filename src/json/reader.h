#pragma once
// A pull reader over JSON text: records decode themselves member by member without building a
// document first, so a large reply costs little more memory than its own text. The text can be
// whole in memory or arrive in chunks (a reply decoded while it is received).

#include <algorithm>
#include <cstddef>
#include <cstring>
#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/function_ref.h"

namespace json {

class SourceWatcher;

/// Hands out JSON text in chunks, for a Reader that decodes it as it arrives.
class Source {
 public:
  virtual ~Source() = default;
  /// The next chunk, never empty until the end: an empty view means the input is over. The view
  /// stays valid until the next call.
  virtual std::string_view Next() = 0;
  /// Shows `watcher` (null: no one any more) every chunk made from now on, as it is made and
  /// before the reader gets it, possibly on another thread; when this returns with null, no call
  /// is under way. False when the source makes nothing ahead of its reader.
  virtual bool Watch(SourceWatcher* watcher) {
    (void)watcher;
    return false;
  }
};

/// Looks at the chunks a source makes ahead of its reader (Source::Watch).
class SourceWatcher {
 public:
  virtual ~SourceWatcher() = default;
  /// The chunk that starts at input offset `offset`; valid during the call only.
  virtual void Made(std::size_t offset, std::string_view chunk) = 0;
};

/// The members of a record worth decoding, as a tree of member keys: a member left out is
/// skipped unread (no text is kept), a member named without anything below it is read whole.
/// Lists and optional values are transparent: a selection applies to each element. Code outside
/// the JSON layer names its selections with json::Select (select.h), whose paths cannot drift
/// from the records' keys.
class Selection {
 public:
  /// From dotted paths of member keys, e.g. {"id", "kinds.versions.version"}.
  Selection(std::initializer_list<std::string_view> paths);
  /// The same from any sequence of paths.
  explicit Selection(std::span<const std::string_view> paths);
  /// This selection and the members of `paths` as well.
  Selection With(std::initializer_list<std::string_view> paths) const;
  /// The same from any sequence of paths.
  Selection With(std::span<const std::string_view> paths) const;
  /// What is selected below `key`: null when `key` is not selected.
  const Selection* Child(std::string_view key) const;
  /// True when the member is read whole: a path ends at it, or nothing is named below it.
  bool Whole() const { return whole_ || children_.empty(); }

 private:
  Selection() = default;
  void Add(std::string_view path);
  std::vector<std::pair<std::string, Selection>> children_;
  bool whole_ = false;
};

/// Reads one JSON text token by token. Every operation either consumes a whole value or fails;
/// after a failure the reader is unusable.
class Reader {
 public:
  enum class Type { kNull, kBool, kNumber, kString, kArray, kObject };

  /// Reads a text that is whole in memory (no copies of it are made).
  explicit Reader(std::string_view text) : text_(text) {}
  /// Reads the text `source` hands out, keeping only a small window of it; `source` must
  /// outlive the reader.
  explicit Reader(Source& source) : source_(&source) {}
  /// Reads a stretch of a longer text, whole in memory: `text` starts at input offset `offset`
  /// inside `depth` open arrays and objects, so that offsets and the nesting limit are those of
  /// a reader of the whole text (see ArrayRest).
  Reader(std::string_view text, std::size_t offset, int depth)
      : text_(text), depth_(depth), base_(offset) {}

  /// The type of the next value, without consuming it.
  base::Result<Type> Peek();
  base::Error Null();
  base::Result<bool> Bool();
  /// A number as a double (fails when out of range).
  base::Result<double> Number();
  /// The literal text of the next number, e.g. "1.50"; valid until the next call.
  base::Result<std::string_view> NumberText();
  /// A string with escapes resolved; invalid UTF-8 and lone surrogates become U+FFFD.
  base::Result<std::string> String();
  /// The same into `out` (replacing its content, reusing its storage).
  base::Error String(std::string& out);
  /// The same as a view: into the text itself when the reader reads a text whole and the
  /// string needs no change (no escapes, valid UTF-8), so it lives as long as the text;
  /// otherwise into `scratch`, so it lives until `scratch` changes.
  base::Result<std::string_view> StringView(std::string& scratch);
  /// Reads an object, calling `member` with each key; `member` must consume exactly one value.
  base::Error Object(base::FunctionRef<base::Error(const std::string& key)> member);
  /// Reads an object like Object, for a record whose `count` keys `key_at(i)` gives (plain
  /// bytes, as records declare them). Keys mostly come in the declared order: before each key
  /// the text is compared as it is with the few keys from `next` on, so a key found there is
  /// neither decoded nor copied. `member(i, key)` gets the number of the key found so, with
  /// `key` empty, or kNoKey and the key decoded; it must consume exactly one value, and may
  /// move `next`.
  template <class KeyAt, class Member>
  base::Error Members(KeyAt key_at, std::size_t count, const std::size_t& next, Member member);
  /// The key number Members gives for a key it did not find among its guesses.
  static constexpr std::size_t kNoKey = static_cast<std::size_t>(-1);
  /// Reads an array, calling `element` once per element; it must consume exactly one value.
  base::Error Array(base::FunctionRef<base::Error()> element);
  /// What follows an element inside an array (see ArrayRest).
  enum class After { kComma, kClose, kOther };
  /// For a reader of a stretch that starts at an array's element: steps over the white space
  /// and the comma after an element (kComma). kClose: the array's closing bracket is next (left
  /// unread); kOther: anything else, or the end of the text.
  After ArrayRest();
  /// Steps over the input up to offset `to`, unread: for bytes another reader has read. False
  /// when the input ends before it.
  bool SkipTo(std::size_t to);
  /// Up to `n` of the next bytes, unread: those at hand, so fewer at a chunk's end.
  std::string_view Lookahead(std::size_t n) const {
    return text_.substr(pos_, std::min(n, text_.size() - pos_));
  }
  /// The source a reader of chunks reads; null for a text whole in memory.
  Source* source() const { return source_; }
  /// Arrays and objects open at this point.
  int Depth() const { return depth_; }
  /// Consumes the next value, whatever it is.
  base::Error Skip();
  /// The next value as a document; every number becomes a double.
  base::Result<nlohmann::json> Any();
  /// Fails unless only white space is left.
  base::Error End();
  /// True when only white space is left (nothing but blanks up to the end of the input).
  bool AtEnd();
  /// Bytes consumed so far, counted from the start of the input.
  std::size_t Offset() const { return base_ + pos_; }
  /// The members record decoding reads (null: all of them); see Selection.
  const Selection* selection() const { return selection_; }
  void Select(const Selection* selection) { selection_ = selection; }

  /// Name of a type for messages ("number", "string", "object", ...).
  static const char* TypeName(Type t);

 private:
  // True when a byte is available at pos_, pulling more input when needed.
  bool Avail() { return pos_ < text_.size() || More(); }
  // True when `n` bytes are available from pos_ on (fewer only at the end of the input).
  bool Have(std::size_t n) {
    while (text_.size() - pos_ < n) {
      if (!More()) return false;
    }
    return true;
  }
  // Pulls the next chunk from the source, dropping the bytes before pos_ (and before mark_);
  // false at the end of the input or without a source.
  bool More();
  // Steps over white space; inline for the common case of none (replies come compact).
  void SkipSpace() {
    if (pos_ < text_.size() && static_cast<unsigned char>(text_[pos_]) > ' ') return;
    SkipSpaceSlow();
  }
  void SkipSpaceSlow();
  base::Error Unexpected(const char* context);
  base::Error Expect(char c, const char* context);
  base::Error Literal(std::string_view word);
  // Reads a string whose opening quote is at pos_, appending it to *out (or only checking it
  // when out is null).
  base::Error StringInto(std::string* out);
  // The end of the run of bytes from `from` that a string keeps as they are (plain ASCII and
  // well-formed UTF-8).
  std::size_t UnchangedEnd(std::size_t from) const;
  base::Error Enter();
  // Consumes the string `key` (plain bytes) when the bytes at hand hold exactly it.
  bool PlainKey(std::string_view key) {
    const std::size_t n = key.size();
    if (text_.size() - pos_ < n + 2) return false;
    const char* p = text_.data() + pos_;
    if (p[0] != '"' || p[n + 1] != '"' || std::memcmp(p + 1, key.data(), n) != 0) return false;
    pos_ += n + 2;
    return true;
  }

  // The bytes being read: the whole text, or in source mode either the source's current chunk
  // or window_ (when a token straddles chunks).
  std::string_view text_;
  std::size_t pos_ = 0;
  int depth_ = 0;
  Source* source_ = nullptr;
  bool source_done_ = false;
  bool windowed_ = false;  // text_ views window_
  std::string window_;
  std::size_t base_ = 0;  // input offset of text_[0]
  std::size_t mark_ = kNoMark;  // start of a token that must stay in text_ while it is read
  const Selection* selection_ = nullptr;
  static constexpr std::size_t kNoMark = static_cast<std::size_t>(-1);
};

template <class KeyAt, class Member>
base::Error Reader::Members(KeyAt key_at, std::size_t count, const std::size_t& next,
                            Member member) {
  // How many keys from `next` on are compared: enough to step over members a reply leaves out.
  constexpr std::size_t kGuesses = 4;
  if (auto e = Expect('{', "looking for beginning of object"); !e.ok()) return e;
  if (auto e = Enter(); !e.ok()) return e;
  SkipSpace();
  if (Avail() && text_[pos_] == '}') {
    ++pos_;
    --depth_;
    return {};
  }
  std::string key;  // one buffer for every key of the object that is decoded
  while (true) {
    SkipSpace();
    std::size_t found = kNoKey;
    for (std::size_t i = next, end = std::min(count, next + kGuesses); i < end; ++i) {
      if (PlainKey(key_at(i))) {
        found = i;
        break;
      }
    }
    key.clear();
    if (found == kNoKey) {
      if (auto e = StringInto(&key); !e.ok()) return e;
    }
    if (auto e = Expect(':', "after object key"); !e.ok()) return e;
    if (auto e = member(found, static_cast<const std::string&>(key)); !e.ok()) return e;
    SkipSpace();
    if (Avail() && text_[pos_] == ',') {
      ++pos_;
      continue;
    }
    if (Avail() && text_[pos_] == '}') {
      ++pos_;
      --depth_;
      return {};
    }
    return Unexpected("after object key:value pair");
  }
}

}  // namespace json
