/*
 * Compares whole dumps with expected text, so a change in line order, spacing or line ends fails
 * the test. A dump holds the first line and the headers sorted by name, then stops at the blank
 * line and leaves the body out. One request is altered step by step, so later checks depend on
 * earlier assignments.
 */
#include "sdk/rest/dump.h"

#include <gtest/gtest.h>

namespace sdk::rest {
namespace {

TEST(DumpRequestTest, RequestLineHostThenSortedHeaders) {
  HttpRequest req;
  req.method = "POST";
  req.url = "https://cm.example.test:8443/api/v1/x?b=2&a=1";
  req.header.Add("X-Auth-Refresh-Token", "r");
  req.header.Add("Accept", "application/json");
  req.header.Add("Content-Type", "application/json");
  req.header.Add("Accept", "text/plain");
  // CR and LF each turn into a space, so the value stays on one line and no second header appears.
  req.header.Add("X-Evil", "a\r\nInjected: yes");
  req.body = "{\"not\":\"dumped\"}";
  auto dump = DumpRequest(req);
  ASSERT_TRUE(dump.has_value());
  EXPECT_EQ(*dump,
            "POST /api/v1/x?b=2&a=1 HTTP/1.1\r\n"
            "Host: cm.example.test:8443\r\n"
            "Accept: application/json\r\n"
            "Accept: text/plain\r\n"
            "Content-Type: application/json\r\n"
            "X-Auth-Refresh-Token: r\r\n"
            "X-Evil: a  Injected: yes\r\n"
            "\r\n");

  // Empty parts get defaults: the method becomes GET and the path "/".
  req.url = "http://h";
  req.method = "";
  req.header = Header();
  EXPECT_EQ(DumpRequest(req).value(), "GET / HTTP/1.1\r\nHost: h\r\n\r\n");
  // A password in the address stays out of the dump.
  req.url = "https://user:s3cret@h:8443/x";
  EXPECT_EQ(DumpRequest(req).value(), "GET /x HTTP/1.1\r\nHost: h:8443\r\n\r\n");
  req.url = "http://h/%zz";
  EXPECT_FALSE(DumpRequest(req).has_value());
}

TEST(DumpResponseTest, StatusLineThenSortedHeaders) {
  HttpResponse res;
  res.status_code = 404;
  res.status_text = "Not Found";
  res.header.Add("Date", "today");
  res.header.Add("Content-Type", "application/json");
  res.body = "ignored";
  EXPECT_EQ(DumpResponse(res),
            "HTTP/1.1 404 Not Found\r\n"
            "Content-Type: application/json\r\n"
            "Date: today\r\n"
            "\r\n");

  HttpResponse h2;
  // No status text is set here, so the expected "OK" has to come from the number 200.
  h2.status_code = 200;
  h2.protocol = "HTTP/2.0";
  EXPECT_EQ(DumpResponse(h2), "HTTP/2.0 200 OK\r\n\r\n");
}

}  // namespace
}  // namespace sdk::rest
