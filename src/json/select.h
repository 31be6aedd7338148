#pragma once
// Selections named by fields: which members of a record a read decodes (see Selection), written
// as chains of member pointers whose keys are taken from the records' own member lists. A path
// through a member its record does not declare, or through a record its member does not hold,
// does not compile, and a selection only goes where its record goes.
//
//   static const json::Select<Offering> kShown{
//       json::KeyPath<&Offering::ID>(),
//       json::KeyPath<&Offering::Kinds, &Kind::Versions, &Version::ID>()};  // "kinds.versions.id"

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

#include "json/codec.h"
#include "json/reader.h"

namespace json {
namespace detail {

// The record and the value type of a pointer to member.
template <class P>
struct FieldOf;
template <class C, class F>
struct FieldOf<F C::*> {
  using Owner = C;
  using Type = F;
};

// The record a member of type F holds, looking through lists, maps, optional values and Each as a
// selection does.
template <class F>
struct HeldRecord {
  using type = F;
};
template <class T>
struct HeldRecord<List<T>> : HeldRecord<T> {};
template <class T>
struct HeldRecord<Map<T>> : HeldRecord<T> {};
template <class T>
struct HeldRecord<std::optional<T>> : HeldRecord<T> {};
template <class T>
struct HeldRecord<Each<T>> : HeldRecord<T> {};

template <class A, class B>
constexpr bool SameField(A a, B b) {
  if constexpr (std::is_same_v<A, B>) {
    return a == b;
  } else {
    return false;
  }
}

// How many members of its record map to `Field` (none when it is not of a record), and the key
// of the last of them.
template <auto Field>
constexpr std::pair<int, std::string_view> Declared() {
  using Owner = typename FieldOf<decltype(Field)>::Owner;
  int count = 0;
  std::string_view key;
  if constexpr (Record<Owner>) {
    std::apply(
        [&](const auto&... m) {
          ((SameField(m.field, Field) ? (++count, key = m.key, 0) : 0), ...);
        },
        Owner::JsonFields());
  }
  return {count, key};
}

// The field is declared by its record exactly once, under a key without ".", which a selection
// would read as a step.
template <auto Field>
constexpr bool DeclaredOnce() {
  constexpr auto kDeclared = Declared<Field>();
  return kDeclared.first == 1 && kDeclared.second.find('.') == std::string_view::npos;
}

// True when every field belongs to the record the field before it holds.
template <auto A>
constexpr bool Chained() {
  return true;
}
template <auto A, auto B, auto... Rest>
constexpr bool Chained() {
  using Held = typename HeldRecord<typename FieldOf<decltype(A)>::Type>::type;
  if constexpr (!std::is_same_v<Held, typename FieldOf<decltype(B)>::Owner>) {
    return false;
  } else {
    return Chained<B, Rest...>();
  }
}

// The keys of the fields joined by ".".
template <auto... Fields>
constexpr auto JoinedKeys() {
  constexpr std::size_t kSize = (Declared<Fields>().second.size() + ...) + sizeof...(Fields) - 1;
  std::array<char, kSize> chars{};
  std::size_t at = 0;
  auto put = [&](std::string_view key) {
    if (at > 0) chars[at++] = '.';
    for (char c : key) chars[at++] = c;
  };
  (put(Declared<Fields>().second), ...);
  return chars;
}

}  // namespace detail

/// A chain of members, each one a member of the record the member before it holds (lists, maps
/// and optional values looked through): KeyPath<&Offering::Kinds, &Kind::Versions, &Version::ID>
/// names "kinds.versions.id". Every member must be declared by its record (once); a field that
/// is never exchanged, or one of another record, does not satisfy the constraints.
template <auto First, auto... Rest>
  requires(detail::DeclaredOnce<First>() && ... && detail::DeclaredOnce<Rest>()) &&
          (detail::Chained<First, Rest...>())
struct KeyPath {
  /// The record the path starts at.
  using Root = typename detail::FieldOf<decltype(First)>::Owner;

  /// The dotted keys, as Selection reads them.
  static std::string_view Text() { return {kChars.data(), kChars.size()}; }

 private:
  // Characters only, no pointers: nothing to relocate when the executable starts.
  static constexpr auto kChars = detail::JoinedKeys<First, Rest...>();
};

/// The members of records of type T worth reading (see Selection), named by key paths that start
/// at T.
template <class T>
class Select {
 public:
  /// The members the paths name.
  template <class... Paths>
    requires(sizeof...(Paths) > 0 && (requires { typename Paths::Root; } && ...))
  explicit Select(Paths...) : paths_{Paths::Text()...}, selection_(paths_) {
    static_assert((std::is_same_v<typename Paths::Root, T> && ...),
                  "a selection's key paths start at its record");
  }
  /// This selection and the members of `more` as well.
  Select With(const Select& more) const {
    Select wider = *this;
    wider.paths_.insert(wider.paths_.end(), more.paths_.begin(), more.paths_.end());
    wider.selection_ = selection_.With(more.paths_);
    return wider;
  }
  /// The selection a Reader applies.
  const Selection& selection() const { return selection_; }

 private:
  std::vector<std::string_view> paths_;  // KeyPath texts, which live as long as the program
  Selection selection_;
};

}  // namespace json
