#include "sdk/trace/sanitize.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>

namespace sdk::trace {
namespace {

TEST(SanitizeTest, HidesCredentials) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      // Header lines: name kept, the rest of the line (carriage return included) hidden.
      {"X-Auth-Refresh-Token: abc\r\nAccept: application/json\r\n",
       "X-Auth-Refresh-Token: [PRIVATE DATA HIDDEN]\nAccept: application/json\r\n"},
      {"GET / HTTP/1.1\nAuthorization: Bearer \xff secret\nHost: h",
       "GET / HTTP/1.1\nAuthorization: [PRIVATE DATA HIDDEN]\nHost: h"},
      {"authorization: x\nMy-Authorization: y", "authorization: x\nMy-Authorization: y"},
      // Form and query parameters.
      {"grant_type=refresh_token&refresh_token=abc.def&response_type=cloud_iam",
       "grant_type=refresh_token&refresh_token=[PRIVATE DATA HIDDEN]&response_type=cloud_iam"},
      {"user=u&PassWord=p%26q", "user=u&PassWord=[PRIVATE DATA HIDDEN]"},
      {"/v1/x?apikey=k&passcode=1234&n=2",
       "/v1/x?apikey=[PRIVATE DATA HIDDEN]&passcode=[PRIVATE DATA HIDDEN]&n=2"},
      // JSON members.
      {R"({"access_token":"abc","token_type":"Bearer","expires_in":3600})",
       R"({"access_token":"[PRIVATE DATA HIDDEN]","token_type":"Bearer","expires_in":3600})"},
      {R"({"Password": "p", "refresh_token":  "r"})",
       R"({"Password":"[PRIVATE DATA HIDDEN]", "refresh_token":"[PRIVATE DATA HIDDEN]"})"},
      {R"({"name":"token"})", R"({"name":"token"})"},
      // A comma or an escaped quote inside the value does not let it through.
      {R"({"password":"a,b","user":"u"})", R"({"password":"[PRIVATE DATA HIDDEN]","user":"u"})"},
      {R"({"apikey": "k\",1", "n": 2})", R"({"apikey":"[PRIVATE DATA HIDDEN]", "n": 2})"},
  };
  for (const Case& c : cases) EXPECT_EQ(Sanitize(c.in), c.out) << c.in;
}

TEST(SanitizeTest, HandlesMultiMegabyteTextsQuickly) {
  const std::string unit =
      "Accept: */*\r\nX-Auth-Token: secret\r\n{\"refresh_token\":\"r\",\"n\":1}\n";
  const std::string hidden =
      "Accept: */*\r\nX-Auth-Token: [PRIVATE DATA HIDDEN]\n"
      "{\"refresh_token\":\"[PRIVATE DATA HIDDEN]\",\"n\":1}\n";
  std::string text;
  std::string want;
  for (int i = 0; i < 60000; ++i) {
    text += unit;
    want += hidden;
  }
  const std::string one_value = "password=" + std::string(4 << 20, 'a');

  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(Sanitize(text), want);
  EXPECT_EQ(Sanitize(one_value), "password=[PRIVATE DATA HIDDEN]");
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

}  // namespace
}  // namespace sdk::trace
