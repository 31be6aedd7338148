#pragma once
// One set of JSON rules for every record: a record lists its members once (key, field, flags)
// and gets encoding and decoding from here. Members are written in the listed order; unknown
// members are ignored on input; keys match exactly or, failing that, ignoring ASCII letter case.
//
//   struct Rating {
//     int32_t OneStartCount = 0;
//     static constexpr auto JsonFields() {
//       return std::make_tuple(json::M("one_start_count", &Rating::OneStartCount, json::kOmitEmpty));
//     }
//   };

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "base/error.h"
#include "base/timestamp.h"
#include "json/list_helper.h"
#include "json/reader.h"
#include "json/writer.h"

namespace json {

/// Member flags.
enum Flags : unsigned {
  kNone = 0,
  /// Leave the member out when it holds an empty value (text, 0, false, no entries, absent).
  /// Nested records and timestamps are always written.
  kOmitEmpty = 1,
};

/// One member of a record: its JSON key, the field it maps to, and its flags.
template <class Owner, class T>
struct Member {
  std::string_view key;
  T Owner::*field;
  unsigned flags;
};

/// Declares a member (see the example at the top of this file).
template <class Owner, class T>
constexpr Member<Owner, T> M(std::string_view key, T Owner::*field, unsigned flags = kNone) {
  return {key, field, flags};
}

/// A list that remembers whether it was ever filled: an empty list that was never filled is
/// written as null, one read as [] is written back as [].
template <class T>
class List : public std::vector<T> {
 public:
  using std::vector<T>::vector;
  List(const std::vector<T>& v) : std::vector<T>(v) {}
  /// Null on the wire: empty and never marked present.
  bool IsNull() const { return this->empty() && !present_; }
  /// Marks the list as present, so that it is written as [] even when empty.
  void SetPresent(bool present = true) { present_ = present; }

 private:
  bool present_ = false;
};

/// A map from text keys that remembers whether it was ever filled (see List). Entries are
/// written in ascending key order.
template <class T>
class Map : public std::map<std::string, T> {
 public:
  using std::map<std::string, T>::map;
  bool IsNull() const { return this->empty() && !present_; }
  void SetPresent(bool present = true) { present_ = present; }

 private:
  bool present_ = false;
};

/// A list that is not kept: each element is handed to `each` as soon as it is read, so a list
/// too large to hold whole costs one element of memory. Remembers whether a list was there.
template <class T>
struct Each {
  std::function<void(T&&)> each;
  /// When set, only these members of each element are read (see Selection); must outlive the
  /// reading.
  const Selection* only = nullptr;
  /// When set, a long list arriving from a source that reads ahead may be read on two threads:
  /// stretches of elements then reach `parts` instead of `each` (see ListHelper).
  ListParts<T>* parts = nullptr;
  /// True once a list (also an empty one) was read; false for null or a missing member.
  bool present = false;
  bool IsNull() const { return !present; }
};

/// Any JSON value, held as read (numbers as doubles).
using Any = nlohmann::json;

/// A free-form JSON object (or null when never filled); its content is kept as read.
struct Object {
  nlohmann::json value;  // null or an object
  bool IsNull() const { return value.is_null(); }
  bool empty() const { return value.is_null() || value.empty(); }
};

/// The per-type rules. Specialise for a new value type: Write, Read, IsEmpty.
template <class T, class Enable = void>
struct Codec;

namespace detail {

template <class T>
concept Record = requires { T::JsonFields(); };

base::Error TypeError(Reader::Type found, std::string_view key, std::string_view expected);
base::Error TypeError(std::string_view found, std::string_view key, std::string_view expected);
bool KeyEqualsFold(std::string_view a, std::string_view b);
base::Error ReadInteger(Reader& r, std::string_view key, int64_t min, uint64_t max,
                        std::string_view type, int64_t& sval, uint64_t& uval, bool& negative);

// Reads a value that may be null: null leaves `out` as it is.
template <class F>
base::Error NullOr(Reader& r, F&& read) {
  auto t = r.Peek();
  if (!t) return t.error();
  if (*t == Reader::Type::kNull) return r.Null();
  return read(*t);
}

}  // namespace detail

template <>
struct Codec<std::string> {
  static void Write(Writer& w, const std::string& v) { w.String(v); }
  static bool IsEmpty(const std::string& v) { return v.empty(); }
  static base::Error Read(Reader& r, std::string& v, std::string_view key) {
    return detail::NullOr(r, [&](Reader::Type t) -> base::Error {
      if (t != Reader::Type::kString) return detail::TypeError(t, key, "string");
      return r.String(v);
    });
  }
};

template <>
struct Codec<bool> {
  static void Write(Writer& w, bool v) { w.Bool(v); }
  static bool IsEmpty(bool v) { return !v; }
  static base::Error Read(Reader& r, bool& v, std::string_view key) {
    return detail::NullOr(r, [&](Reader::Type t) -> base::Error {
      if (t != Reader::Type::kBool) return detail::TypeError(t, key, "bool");
      auto b = r.Bool();
      if (!b) return b.error();
      v = *b;
      return {};
    });
  }
};

template <class T>
struct Codec<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static void Write(Writer& w, T v) {
    if constexpr (std::is_signed_v<T>) {
      w.Int(v);
    } else {
      w.Uint(v);
    }
  }
  static bool IsEmpty(T v) { return v == 0; }
  static base::Error Read(Reader& r, T& v, std::string_view key) {
    int64_t s = 0;
    uint64_t u = 0;
    bool negative = false;
    auto e = detail::ReadInteger(r, key, static_cast<int64_t>(std::numeric_limits<T>::min()),
                                 static_cast<uint64_t>(std::numeric_limits<T>::max()),
                                 std::is_signed_v<T> ? "integer" : "unsigned integer", s, u,
                                 negative);
    if (!e.ok()) return e;
    if (negative) {
      v = static_cast<T>(s);
    } else {
      v = static_cast<T>(u);
    }
    return {};
  }
};

template <>
struct Codec<double> {
  static void Write(Writer& w, double v) { w.Double(v); }
  static bool IsEmpty(double v) { return v == 0; }
  static base::Error Read(Reader& r, double& v, std::string_view key) {
    return detail::NullOr(r, [&](Reader::Type t) -> base::Error {
      if (t != Reader::Type::kNumber) return detail::TypeError(t, key, "number");
      auto d = r.Number();
      if (!d) return d.error();
      v = *d;
      return {};
    });
  }
};

template <>
struct Codec<nlohmann::json> {
  static void Write(Writer& w, const nlohmann::json& v) { w.Any(v); }
  static bool IsEmpty(const nlohmann::json& v) { return v.is_null(); }
  static base::Error Read(Reader& r, nlohmann::json& v, std::string_view) {
    auto a = r.Any();
    if (!a) return a.error();
    v = std::move(*a);
    return {};
  }
};

template <>
struct Codec<Object> {
  static void Write(Writer& w, const Object& v) { w.Any(v.value); }
  static bool IsEmpty(const Object& v) { return v.empty(); }
  static base::Error Read(Reader& r, Object& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    if (*t == Reader::Type::kNull) {
      v.value = nullptr;
      return r.Null();
    }
    if (*t != Reader::Type::kObject) return detail::TypeError(*t, key, "object");
    auto a = r.Any();
    if (!a) return a.error();
    v.value = std::move(*a);
    return {};
  }
};

template <>
struct Codec<base::Timestamp> {
  static void Write(Writer& w, const base::Timestamp& v) {
    char text[base::Timestamp::kMaxRFC3339];
    w.String(v.RFC3339(text));
  }
  static bool IsEmpty(const base::Timestamp&) { return false; }  // always written
  static base::Error Read(Reader& r, base::Timestamp& v, std::string_view key) {
    return detail::NullOr(r, [&](Reader::Type t) -> base::Error {
      if (t != Reader::Type::kString) return detail::TypeError(t, key, "time");
      auto s = r.String();
      if (!s) return s.error();
      auto ts = base::Timestamp::ParseRFC3339(*s);
      if (!ts) return detail::TypeError("\"" + *s + "\"", key, "RFC 3339 time");
      v = *ts;
      return {};
    });
  }
};

template <class T>
struct Codec<std::optional<T>> {
  static void Write(Writer& w, const std::optional<T>& v) {
    if (v) {
      Codec<T>::Write(w, *v);
    } else {
      w.Null();
    }
  }
  static bool IsEmpty(const std::optional<T>& v) { return !v.has_value(); }
  static base::Error Read(Reader& r, std::optional<T>& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    if (*t == Reader::Type::kNull) {
      v.reset();
      return r.Null();
    }
    if (!v) v.emplace();
    return Codec<T>::Read(r, *v, key);
  }
};

template <class T>
struct Codec<List<T>> {
  static void Write(Writer& w, const List<T>& v) {
    if (v.IsNull()) {
      w.Null();
      return;
    }
    w.BeginArray();
    for (const T& e : v) Codec<T>::Write(w, e);
    w.EndArray();
  }
  static bool IsEmpty(const List<T>& v) { return v.empty(); }
  static base::Error Read(Reader& r, List<T>& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    v.clear();
    if (*t == Reader::Type::kNull) {
      v.SetPresent(false);
      return r.Null();
    }
    if (*t != Reader::Type::kArray) return detail::TypeError(*t, key, "array");
    v.SetPresent();
    auto e = r.Array([&]() -> base::Error {
      v.emplace_back();
      return Codec<T>::Read(r, v.back(), key);
    });
    return e;
  }
};

template <class T>
struct Codec<Each<T>> {
  // The elements were handed on and not kept: there is nothing to write but the absence.
  static void Write(Writer& w, const Each<T>&) { w.Null(); }
  static bool IsEmpty(const Each<T>& v) { return !v.present; }
  static base::Error Read(Reader& r, Each<T>& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    if (*t == Reader::Type::kNull) {
      v.present = false;
      return r.Null();
    }
    if (*t != Reader::Type::kArray) return detail::TypeError(*t, key, "array");
    v.present = true;
    const Selection* outer = r.selection();
    const Selection* selection = v.only != nullptr ? v.only : outer;
    T element{};
    std::unique_ptr<ListHelper> helper;
    bool first = true;
    return r.Array([&]() -> base::Error {
      if (helper != nullptr) {
        if (auto stretch = helper->At(r.Offset())) {
          v.parts->Join(std::move(stretch->part));
          if (!r.SkipTo(stretch->end)) return base::Error::New("unexpected end of JSON input");
          return {};
        }
      }
      std::string head;
      if (first && v.parts != nullptr && r.source() != nullptr) {
        head = ListHelper::ElementHead(r.Lookahead(ListHelper::kMaxHead));
      }
      element = Fresh();
      r.Select(selection);
      base::Error e = Codec<T>::Read(r, element, key);
      r.Select(outer);
      if (!e.ok()) return e;
      v.each(std::move(element));
      if (first && !head.empty()) {
        helper = std::make_unique<ListHelper>(*r.source(), std::move(head), r.Depth(),
                                              StretchReader(v.parts, selection, key));
      }
      first = false;
      return {};
    });
  }

 private:
  // One element for the whole list, made fresh again by copying a fresh one over it: its texts
  // keep their storage from one element to the next instead of being allocated anew.
  static const T& Fresh() {
    static const T fresh{};
    return fresh;
  }
  // What the helper thread does with a stretch: reads its elements as Read would and hands
  // them to a part.
  static ListHelper::Work StretchReader(ListParts<T>* parts, const Selection* selection,
                                        std::string_view key) {
    return [parts, selection, key = std::string(key)](Reader& r, const std::atomic<bool>& stop) {
      ListHelper::Stretch stretch{parts->NewPart(), r.Offset()};
      r.Select(selection);
      T element{};
      while (!stop.load(std::memory_order_relaxed)) {
        if (!Codec<T>::Read(r, element, key).ok()) break;
        const std::size_t end = r.Offset();
        const Reader::After after = r.ArrayRest();
        if (after == Reader::After::kOther) break;
        parts->AddTo(*stretch.part, std::move(element));
        stretch.end = end;
        if (after == Reader::After::kClose) break;
        element = Fresh();
      }
      return stretch;
    };
  }
};

template <class T>
struct Codec<Map<T>> {
  static void Write(Writer& w, const Map<T>& v) {
    if (v.IsNull()) {
      w.Null();
      return;
    }
    w.BeginObject();
    for (const auto& [k, e] : v) {
      w.Key(k);
      Codec<T>::Write(w, e);
    }
    w.EndObject();
  }
  static bool IsEmpty(const Map<T>& v) { return v.empty(); }
  static base::Error Read(Reader& r, Map<T>& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    v.clear();
    if (*t == Reader::Type::kNull) {
      v.SetPresent(false);
      return r.Null();
    }
    if (*t != Reader::Type::kObject) return detail::TypeError(*t, key, "object");
    v.SetPresent();
    return r.Object([&](const std::string& k) -> base::Error {
      T value{};
      if (auto e = Codec<T>::Read(r, value, k); !e.ok()) return e;
      v.insert_or_assign(k, std::move(value));
      return {};
    });
  }
};

template <class T>
struct Codec<T, std::enable_if_t<detail::Record<T>>> {
  static void Write(Writer& w, const T& v) {
    w.BeginObject();
    std::apply([&](const auto&... m) { (WriteMember(w, v, m), ...); }, T::JsonFields());
    w.EndObject();
  }
  static bool IsEmpty(const T&) { return false; }  // nested records are always written
  static base::Error Read(Reader& r, T& v, std::string_view key) {
    auto t = r.Peek();
    if (!t) return t.error();
    if (*t == Reader::Type::kNull) return r.Null();
    if (*t != Reader::Type::kObject) return detail::TypeError(*t, key, "object");
    // A selection on the reader leaves out the members it does not name; the ones it names
    // are read with what it selects below them.
    const Selection* selection = r.selection();
    std::size_t next = 0;  // where the guesses and the search for the next key start
    auto key_at = [](std::size_t i) { return KeyAt(i); };
    auto member = [&](std::size_t found, const std::string& k) -> base::Error {
      const std::size_t index = found != Reader::kNoKey ? found : MemberIndex(k, next);
      if (index == kMembers) return r.Skip();
      next = index + 1;
      constexpr auto kAll = std::make_index_sequence<kMembers>();
      if (selection == nullptr) return ReadMember(r, v, index, kAll);
      const Selection* below = selection->Child(KeyAt(index));
      if (below == nullptr) return r.Skip();
      r.Select(below->Whole() ? nullptr : below);
      base::Error err = ReadMember(r, v, index, kAll);
      r.Select(selection);
      return err;
    };
    return r.Members(key_at, kMembers, next, member);
  }

 private:
  static constexpr std::size_t kMembers = std::tuple_size_v<decltype(T::JsonFields())>;

  // The members' keys side by side in one array, for finding a key's member in a loop. No
  // pointers: a table of pointers to texts would be relocated at every start of the executable.
  static constexpr std::size_t kKeyChars = std::apply(
      [](const auto&... m) { return (std::size_t{0} + ... + m.key.size()); }, T::JsonFields());
  struct KeyTable {
    std::array<char, kKeyChars> chars{};
    std::array<std::size_t, kMembers + 1> ends{};  // key i is [ends[i], ends[i + 1])
  };
  static constexpr KeyTable kKeyTable = [] {
    KeyTable table;
    std::size_t at = 0, i = 0;
    std::apply(
        [&](const auto&... m) {
          ((std::copy(m.key.begin(), m.key.end(), table.chars.begin() + at), at += m.key.size(),
            table.ends[++i] = at),
           ...);
        },
        T::JsonFields());
    return table;
  }();
  // Records declare their keys in plain bytes, so they are written without escaping.
  static_assert(std::all_of(kKeyTable.chars.begin(), kKeyTable.chars.end(),
                            [](char c) {
                              return IsPlainByte(static_cast<unsigned char>(c), true);
                            }),
                "a record's key needs escaping");
  static std::string_view KeyAt(std::size_t i) {
    return {kKeyTable.chars.data() + kKeyTable.ends[i], kKeyTable.ends[i + 1] - kKeyTable.ends[i]};
  }

  // The member a key names: the one whose key matches exactly or, failing that, the first that
  // matches ignoring ASCII letter case; kMembers for none. Members mostly arrive in the listed
  // order, so the exact search starts at `from` (after the member found last) and wraps round.
  static std::size_t MemberIndex(std::string_view k, std::size_t from) {
    for (std::size_t n = 0, i = from; n < kMembers; ++n, ++i) {
      if (i >= kMembers) i = 0;
      if (KeyAt(i) == k) return i;
    }
    for (std::size_t i = 0; i < kMembers; ++i) {
      if (detail::KeyEqualsFold(KeyAt(i), k)) return i;
    }
    return kMembers;
  }

  // Reads the value of member `index`.
  template <std::size_t... I>
  static base::Error ReadMember(Reader& r, T& v, std::size_t index, std::index_sequence<I...>) {
    base::Error err;
    ((I == index ? (err = ReadField<I>(r, v), true) : false) || ...);
    return err;
  }

  template <std::size_t I>
  static base::Error ReadField(Reader& r, T& v) {
    constexpr auto field = std::get<I>(T::JsonFields()).field;
    using F = std::remove_cvref_t<decltype(v.*field)>;
    return Codec<F>::Read(r, v.*field, KeyAt(I));
  }

  template <class M>
  static void WriteMember(Writer& w, const T& v, const M& m) {
    const auto& field = v.*(m.field);
    using F = std::remove_cvref_t<decltype(field)>;
    if ((m.flags & kOmitEmpty) && Codec<F>::IsEmpty(field)) return;
    w.PlainKey(m.key);
    Codec<F>::Write(w, field);
  }
};

/// Writes a value with the rules above.
template <class T>
void Write(Writer& w, const T& v) {
  Codec<T>::Write(w, v);
}

/// Reads one value into `v`.
template <class T>
base::Error Read(Reader& r, T& v) {
  return Codec<T>::Read(r, v, "");
}

/// `v` as JSON text.
template <class T>
std::string Marshal(const T& v, Style style = {}) {
  std::string out;
  Writer w(out, style);
  Write(w, v);
  return out;
}

/// Reads `text`, which must hold exactly one JSON value, into `v`.
template <class T>
base::Error Unmarshal(std::string_view text, T& v) {
  Reader r(text);
  if (auto e = Read(r, v); !e.ok()) return e;
  return r.End();
}

}  // namespace json
