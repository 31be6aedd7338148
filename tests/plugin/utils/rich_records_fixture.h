#pragma once
// Rich records for the tests that compare a selective read with a whole one: every member of a
// record filled (lists with two elements, maps and optional values filled, nested records too),
// made from the records' own member lists so that a member added to the wire model is filled as
// well; and the two ways the service client reads a listing.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "base/timestamp.h"
#include "json/codec.h"
#include "json/select.h"
#include "plugin/models/common.h"

namespace plugin::testing {

/// Fills `v` and everything in it; nested records `depth` levels deep (records that hold
/// records of their own kind stop there, left empty).
template <class T>
void Fill(T& v, std::string_view key, int depth) {
  if constexpr (std::is_same_v<T, std::string>) {
    v = std::string(key) + " text";
  } else if constexpr (std::is_same_v<T, bool>) {
    v = true;
  } else if constexpr (std::is_integral_v<T>) {
    v = 7;
  } else if constexpr (std::is_floating_point_v<T>) {
    v = 1.5;
  } else if constexpr (std::is_same_v<T, json::Any>) {
    v = json::Any(std::string(key) + " value");
  } else if constexpr (std::is_same_v<T, json::Object>) {
    v.value = {{std::string(key), "member"}};
  } else if constexpr (std::is_same_v<T, base::Timestamp>) {
    v = *base::Timestamp::ParseRFC3339("2021-03-04T05:06:07.5Z");
  } else if constexpr (requires { v.emplace(); v.has_value(); }) {
    Fill(v.emplace(), key, depth);
  } else if constexpr (requires { v.SetPresent(); v.emplace_back(); }) {
    v.SetPresent();
    for (int i = 0; i < 2; ++i) Fill(v.emplace_back(), key, depth);
  } else if constexpr (requires { v.SetPresent(); v["en"]; }) {
    v.SetPresent();
    Fill(v["en"], key, depth);
  } else {
    static_assert(requires { T::JsonFields(); }, "a member type the filler does not know");
    if (depth <= 0) return;
    std::apply([&](const auto&... m) { (Fill(v.*(m.field), m.key, depth - 1), ...); },
               T::JsonFields());
  }
}

/// A T with every member filled, and the records in it down to four levels below it.
template <class T>
T Rich() {
  T v{};
  Fill(v, "", 5);
  return v;
}

/// `record` read back from its JSON as the one resource of a listing, as the service client reads
/// pages: handed on element by element, with only the members of `only` when it is given.
template <class T>
T ReadListed(const T& record, const json::Select<T>* only) {
  const std::string text = R"({"resources":[)" + json::Marshal(record) + "]}";
  models::EachPage<T> page;
  std::vector<T> read;
  page.Resources.each = [&](T&& v) { read.push_back(std::move(v)); };
  page.Resources.only = only != nullptr ? &only->selection() : nullptr;
  const base::Error err = json::Unmarshal(text, page);
  EXPECT_TRUE(err.ok()) << err.message();
  EXPECT_EQ(read.size(), 1u);
  return read.empty() ? T{} : std::move(read.front());
}

/// What `show` makes of `record` read whole, once it is checked to make the same of the record
/// read with only the members of `only`.
template <class T, class Show>
auto ShownAlike(const T& record, const json::Select<T>& only, Show&& show) {
  auto whole = show(ReadListed<T>(record, nullptr));
  EXPECT_EQ(show(ReadListed(record, &only)), whole);
  return whole;
}

}  // namespace plugin::testing
