#include "plugin/resources/query.h"

#include <gtest/gtest.h>

namespace plugin::resources {
namespace {

TEST(ResourcesQueryTest, QueryText) {
  EXPECT_EQ(Query().String(), "");
  EXPECT_EQ(Query().Keyword("db").Keyword("sql").Filter("kind", "service").String(),
            "db sql kind:service");
  EXPECT_EQ(Query().Filter("kind", "service").String(), "kind:service");
  EXPECT_EQ(Query().Keyword("  padded\t").Filter("n", 3).Filter("b", true).String(),
            "padded\t n:3 b:true");
  EXPECT_EQ(Query().Keyword("\xC2\xA0wide\xE3\x80\x80").String(), "wide");  // Unicode spaces
}

TEST(ResourcesQueryTest, SearchTextBeforeEncoding) {
  EXPECT_EQ(SearchText({}, false), "catalog=true&include=true&descending=false&global=false");
  EXPECT_EQ(SearchText({Query().Keyword("x"), "name", true}, true),
            "catalog=true&include=true&descending=true&global=true&q=x&sort-by=name");
}

TEST(ResourcesQueryTest, PathSegmentEscaping) {
  struct Case {
    const char* in;
    const char* out;
  } cases[] = {
      {"aZ09-_.~$&+:=@", "aZ09-_.~$&+:=@"},
      {"a b/c;d,e?f", "a%20b%2Fc%3Bd%2Ce%3Ff"},
      {"!*()'\"#%", "%21%2A%28%29%27%22%23%25"},
      {"\xC3\xA9", "%C3%A9"},
  };
  for (const Case& c : cases) EXPECT_EQ(EscapePathSegment(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace plugin::resources
