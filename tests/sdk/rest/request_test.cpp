/*
 * Builds requests through the chained builder and inspects the finished method, address, headers
 * and body without sending anything. Build is where the parts come together: query parameters are
 * merged into the address, and the body is chosen from form fields, files, raw bytes, a stream or
 * JSON. It returns either the request or an error, so bad addresses and methods show up there and
 * not in the setters.
 */
#include "sdk/rest/request.h"

#include <gtest/gtest.h>

#include <sstream>

#include "json/codec.h"

namespace sdk::rest {
namespace {

// Sample type for JSONBody; JsonFields ties each member to its JSON name and sets the order in
// which the members are written.
struct Record {
  std::string Name;
  int Count = 0;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("name", &Record::Name), json::M("count", &Record::Count));
  }
};

TEST(RequestTest, NewRequestIsGetWithoutBody) {
  auto built = Request("http://h/x").Build();
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->method, "GET");
  EXPECT_EQ(built->url, "http://h/x");
  EXPECT_TRUE(built->body.empty());
  EXPECT_TRUE(built->header.empty());
}

TEST(RequestTest, HeadersAreCanonicalAndKeepOrder) {
  // Set replaces the value but keeps the place of the first Add, so the token header still comes
  // before Accept, and the two spellings of Accept join into one field.
  auto built = Request("http://h/")
                   .Add("x-auth-refresh-token", "r")
                   .Add("ACCEPT", "a")
                   .Add("Accept", "b")
                   .Set("x-auth-REFRESH-token", "s")
                   .Build();
  ASSERT_TRUE(built.has_value());
  const auto& fields = built->header.fields();
  ASSERT_EQ(fields.size(), 2u);
  EXPECT_EQ(fields[0].name, "X-Auth-Refresh-Token");
  EXPECT_EQ(fields[0].values, std::vector<std::string>{"s"});
  EXPECT_EQ(fields[1].name, "Accept");
  EXPECT_EQ(fields[1].values, (std::vector<std::string>{"a", "b"}));
}

TEST(RequestTest, QueryMergesWithTheAddressAndSortsNames) {
  const std::pair<const char*, const char*> cases[] = {
      {"http://h/p?z=1&a=2", "http://h/p?a=2&a=x+y&b=%2F%26&z=1"},
      {"http://h/p", "http://h/p?a=x+y&b=%2F%26"},
      {"http://h/p?a=0#top", "http://h/p?a=0&a=x+y&b=%2F%26#top"},
  };
  // Parameters are given as b, then a, and come out sorted by name. Within one name the values
  // from the address come first, so a=2 precedes a=x+y, and a fragment stays behind the query.
  for (const auto& [in, want] : cases) {
    auto built = Request(in).Query("b", "/&").Query("a", "x y").Build();
    ASSERT_TRUE(built.has_value()) << in;
    EXPECT_EQ(built->url, want);
  }
  // Without query parameters the address is used as it is.
  EXPECT_EQ(Request("http://h/p?z=1&a=2").Build()->url, "http://h/p?z=1&a=2");
}

TEST(RequestTest, UnparsableAddressIsAnError) {
  auto with_query = Request("http://h/%zz").Query("a", "1").Build();
  ASSERT_FALSE(with_query.has_value());
  EXPECT_EQ(with_query.error().message(), "parse \"http://h/%zz\": invalid URL escape \"%zz\"");
  // The address is checked even when no query has to be merged into it.
  EXPECT_FALSE(Request("http://h/%zz").Build().has_value());
  EXPECT_FALSE(Request("http://h/").Method("BAD METHOD").Build().has_value());
}

TEST(RequestTest, FormFieldsAreEncodedAscending) {
  // Form fields win over both the explicit body and the Content-Type set earlier: neither
  // "ignored" nor text/plain survives.
  auto built = PostRequest("http://h/")
                   .Set("Content-Type", "text/plain")
                   .Field("b", "2")
                   .Field("a", "1")
                   .Field("c", "x y&z")
                   .Body("ignored")
                   .Build();
  ASSERT_TRUE(built.has_value());
  EXPECT_EQ(built->method, "POST");
  EXPECT_EQ(built->body, "a=1&b=2&c=x+y%26z");
  EXPECT_EQ(built->header.Values("Content-Type"),
            std::vector<std::string>{"application/x-www-form-urlencoded"});
}

TEST(RequestTest, BodiesAreSentAsGivenOrAsJson) {
  EXPECT_EQ(Request("http://h/").Body("raw <text>").Build()->body, "raw <text>");
  // The explicit length of 2 keeps the leading zero byte, which would otherwise end the string;
  // the body must carry it unchanged.
  EXPECT_EQ(Request("http://h/").Body(std::string("\0\x01", 2)).Build()->body,
            std::string("\0\x01", 2));
  EXPECT_EQ(Request("http://h/").JSONBody(Record{"a<b", 3}).Build()->body,
            "{\"name\":\"a\\u003cb\",\"count\":3}");

  // A stream is read once; building again gives the same bytes.
  Request streamed("http://h/");
  // Kept in a variable, unlike the other requests, because the same builder must be built twice:
  // the second Build finds the stream already consumed.
  streamed.Body(std::make_shared<std::istringstream>("streamed"));
  EXPECT_EQ(streamed.Build()->body, "streamed");
  EXPECT_EQ(streamed.Build()->body, "streamed");
}

TEST(RequestTest, MultipartPutsFilesFirstThenFields) {
  // The field is added before the files yet is expected after them. Quotes and backslashes in
  // names get a backslash in front, the two files under one name stay separate parts in the order
  // given, and an empty content type becomes application/octet-stream.
  auto built = PostRequest("http://h/")
                   .Field("note", "hello")
                   .File("up\"load", File{"a\\b.tgz", std::string("DATA"), ""})
                   .File("up\"load", File{"second.txt", std::make_shared<std::istringstream>("TWO"),
                                          "text/plain"})
                   .Build();
  ASSERT_TRUE(built.has_value());
  std::string content_type = built->header.Get("Content-Type");
  const std::string prefix = "multipart/form-data; boundary=";
  // Searching backwards from position 0 can match only at the start, so this is a prefix test.
  ASSERT_EQ(content_type.rfind(prefix, 0), 0u) << content_type;
  // The expected body needs the same boundary as the header, so it is taken from there and not
  // fixed in the test.
  std::string boundary = content_type.substr(prefix.size());
  EXPECT_EQ(boundary.size(), 60u);
  std::string want =
      "--" + boundary + "\r\n" +
      "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"a\\\\b.tgz\"\r\n"
      "Content-Type: application/octet-stream\r\n\r\n"
      "DATA\r\n--" +
      boundary + "\r\n" +
      "Content-Disposition: form-data; name=\"up\\\"load\"; filename=\"second.txt\"\r\n"
      "Content-Type: text/plain\r\n\r\n"
      "TWO\r\n--" +
      boundary + "\r\n" +
      "Content-Disposition: form-data; name=\"note\"\r\n\r\n"
      "hello\r\n--" +
      boundary + "--\r\n";
  EXPECT_EQ(built->body, want);
}

}  // namespace
}  // namespace sdk::rest
