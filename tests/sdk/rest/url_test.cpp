/*
 * Covers escaping, query strings and address parsing, mostly by going there and back: what is
 * escaped must decode to the same bytes, and a parsed address must print as it was read. Query
 * parsing skips bad pairs silently, while Url::Parse rejects a malformed address with a message
 * that quotes it.
 */
#include "sdk/rest/url.h"

#include <gtest/gtest.h>

namespace sdk::rest {
namespace {

TEST(QueryEscapeTest, KeepsUnreservedEscapesTheRest) {
  EXPECT_EQ(QueryEscape("aZ09-_.~"), "aZ09-_.~");
  EXPECT_EQ(QueryEscape("a b&c=d/e?f+g"), "a+b%26c%3Dd%2Fe%3Ff%2Bg");
  // Escaping works on bytes, so the two bytes of one UTF-8 letter give two escapes.
  EXPECT_EQ(QueryEscape("\xc3\xa9\n"), "%C3%A9%0A");
}

TEST(QueryValueEscapeTest, KeepsAddressesReadableAndEscapesDelimiters) {
  EXPECT_EQ(QueryValueEscape("https://h.example:8443/a/b-1.2.tgz"),
            "https://h.example:8443/a/b-1.2.tgz");
  // Here a space becomes %20, where QueryEscape writes a plus sign.
  EXPECT_EQ(QueryValueEscape("a&b=c+d#e?f%g h"), "a%26b%3Dc%2Bd%23e%3Ff%25g%20h");
  EXPECT_EQ(QueryValueEscape("\xc3\xa9\n\x7f"), "%C3%A9%0A%7F");
  // What the service decodes is what was given.
  const std::string given = "https://h/a.tgz?x=1&y=2#frag";
  EXPECT_EQ(QueryUnescape(QueryValueEscape(given)).value(), given);
}

TEST(QueryUnescapeTest, DecodesAndRejectsBadEscapes) {
  EXPECT_EQ(QueryUnescape("a+b%26%c3%A9").value(), "a b&\xc3\xa9");
  EXPECT_FALSE(QueryUnescape("%zz").has_value());
  EXPECT_FALSE(QueryUnescape("abc%4").has_value());
}

TEST(ValuesTest, EncodesNamesAscendingAndParsesLeniently) {
  Values v{{"b", {"2", "1"}}, {"a", {"x y"}}, {"c", {""}}};
  // Names are sorted but the values of one name keep their order, hence b=2 before b=1.
  EXPECT_EQ(EncodeValues(v), "a=x+y&b=2&b=1&c=");

  // Dropped without an error are the pair with the bad escape, the empty pair and the one
  // containing a semicolon. A name without "=" gets an empty value, and both values of a are kept.
  Values parsed = ParseQuery("a=1&bad=%zz&b&&c=x%20y&semi;colon=1&a=2");
  EXPECT_EQ(parsed, (Values{{"a", {"1", "2"}}, {"b", {""}}, {"c", {"x y"}}}));
}

TEST(UrlTest, ParsesPartsAndWritesThemBack) {
  // The scheme is the one part whose spelling changes, to lower case; the path keeps its %20
  // undecoded, so String can write it back exactly.
  auto u = Url::Parse("HTTPS://user:pw@example.test:8443/a%20b/c?x=1&y=2#frag");
  ASSERT_TRUE(u.has_value()) << u.error().message();
  EXPECT_EQ(u->scheme, "https");
  EXPECT_EQ(u->userinfo, "user:pw");
  EXPECT_EQ(u->host, "example.test:8443");
  EXPECT_EQ(u->Hostname(), "example.test");
  EXPECT_EQ(u->path, "/a%20b/c");
  EXPECT_EQ(u->raw_query, "x=1&y=2");
  EXPECT_EQ(u->fragment, "frag");
  EXPECT_EQ(u->String(), "https://user:pw@example.test:8443/a%20b/c?x=1&y=2#frag");
  // Only path and query go into the request line: user, host and fragment are left out.
  EXPECT_EQ(u->RequestURI(), "/a%20b/c?x=1&y=2");

  // Brackets and port are both removed, although the address itself contains colons.
  EXPECT_EQ(Url::Parse("http://[::1]:80/")->Hostname(), "::1");
  EXPECT_EQ(Url::Parse("http://h")->RequestURI(), "/");
  EXPECT_EQ(Url::Parse("/only/path?q")->String(), "/only/path?q");
  EXPECT_EQ(Url::Parse("http://h/a b")->String(), "http://h/a%20b");
}

TEST(UrlTest, RejectsMalformedAddresses) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/%zz", "parse \"http://h/%zz\": invalid URL escape \"%zz\""},
      {"http://h:port/", "parse \"http://h:port/\": invalid port \":port\" after host"},
      {":nothing", "parse \":nothing\": missing protocol scheme"},
      {"http://h/\n", "parse \"http://h/\\n\": net/url: invalid control character in URL"},
      {"a:b/c:d", ""},  // scheme "a", opaque: fine
      {"1a:b", "parse \"1a:b\": first path segment in URL cannot contain colon"},
      {"http://[::1/", "parse \"http://[::1/\": missing ']' in host"},
  };
  // An empty expected message means that the address must parse.
  for (const auto& [in, want] : cases) {
    auto u = Url::Parse(in);
    EXPECT_EQ(u.has_value() ? "" : u.error().message(), want) << in;
  }
}

}  // namespace
}  // namespace sdk::rest
