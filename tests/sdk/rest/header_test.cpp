/*
 * Checks that header names are brought to one spelling, and that adding, setting, reading and
 * deleting all go through that spelling, so callers may write a name in any case.
 */
#include "sdk/rest/header.h"

#include <gtest/gtest.h>

namespace sdk::rest {
namespace {

TEST(CanonicalHeaderKeyTest, UpperCasesWordStartsAndLowerCasesTheRest) {
  const std::pair<const char*, const char*> cases[] = {
      {"content-type", "Content-Type"},
      {"X-AUTH-REFRESH-TOKEN", "X-Auth-Refresh-Token"},
      {"accept", "Accept"},
      {"x-1st-value", "X-1st-Value"},
      {"", ""},
      {"bad header", "bad header"},  // not a valid name: left alone
  };
  for (const auto& [in, want] : cases) EXPECT_EQ(CanonicalHeaderKey(in), want) << in;
}

TEST(HeaderTest, AddSetGetDelUseCanonicalNames) {
  Header h;
  h.Add("x-thing", "1");
  h.Add("X-THING", "2");
  h.Add("accept", "a");
  EXPECT_EQ(h.Values("X-Thing"), (std::vector<std::string>{"1", "2"}));
  EXPECT_EQ(h.Get("x-thing"), "1");
  // Three Adds leave two fields, because both spellings of x-thing share one entry that collects
  // its values in order.
  ASSERT_EQ(h.fields().size(), 2u);
  EXPECT_EQ(h.fields()[0].name, "X-Thing");

  h.Set("x-thing", "3");
  EXPECT_EQ(h.Values("X-Thing"), (std::vector<std::string>{"3"}));
  h.Del("X-thing");
  EXPECT_FALSE(h.Has("X-Thing"));
  // A missing name reads as an empty string, so only Has tells it from a header with an empty
  // value.
  EXPECT_EQ(h.Get("X-Thing"), "");
  EXPECT_TRUE(h.Has("Accept"));
}

}  // namespace
}  // namespace sdk::rest
