/*
 * Checks how MakePath puts values into the "%s" places of an address pattern. A value before the
 * "?" must stay a single path segment, or the path carries an error; a value after it is escaped
 * instead and is accepted.
 */
#include "plugin/resources/operation.h"

#include <gtest/gtest.h>

namespace plugin::resources {
namespace {

TEST(ResourcesOperationTest, PathValuesMustStaySingleSegments) {
  struct Case {
    const char* pattern;
    std::initializer_list<std::string_view> values;
    // The filled-in text is expected for refused values too. They are inserted unchanged, and only
    // the error tells that the path must not be used.
    const char* text;
    bool usable;
  } cases[] = {
      {"/api/v1-beta/versions/%s/deprecate",
       {"c.v-1"},
       "/api/v1-beta/versions/c.v-1/deprecate",
       true},
      // Each of these would address another resource.
      {"/api/v1-beta/versions/%s",
       {"c.v/../../catalogs/c1"},
       "/api/v1-beta/versions/c.v/../../catalogs/c1",
       false},
      {"/api/v1-beta/versions/%s/deprecate",
       {"c.v#"},
       "/api/v1-beta/versions/c.v#/deprecate",
       false},
      {"/api/v1-beta/versions/%s/commit", {"c.v?x"}, "/api/v1-beta/versions/c.v?x/commit", false},
      {"/api/v1-beta/catalogs/%s", {".."}, "/api/v1-beta/catalogs/..", false},
      {"/api/v1-beta/catalogs/%s/offerings/%s",
       {"c", "."},
       "/api/v1-beta/catalogs/c/offerings/.",
       false},
      // Query values are escaped: they neither add parameters nor end the address.
      {"/c/%s/import?zipurl=%s&x=%s",
       {"c1", "https://h/a.tgz?s=1&t=2", "#"},
       "/c/c1/import?zipurl=https://h/a.tgz%3Fs%3D1%26t%3D2&x=%23",
       true},
      {"/q?a=%s", {"ü +%"}, "/q?a=%C3%BC%20%2B%25", true},
  };
  // In the last row "ü" is two bytes and becomes %C3%BC, the space %20, "+" %2B and "%" %25.
  for (const Case& c : cases) {
    Path path = MakePath(c.pattern, c.values);
    EXPECT_EQ(path.text, c.text);
    EXPECT_EQ(path.error.ok(), c.usable) << c.text;
  }
  // The whole message is compared, as it states the rule to the user.
  EXPECT_EQ(MakePath("/a/%s", {"b/c"}).error.message(),
            "cannot use \"b/c\" in a request address: it must not contain \"/\", \"?\" or \"#\", "
            "nor be \".\" or \"..\"");
}

}  // namespace
}  // namespace plugin::resources
