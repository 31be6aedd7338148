// Broken replies and broken connections reach the user as clear errors with status 1.

#include "base/base64.h"
#include "e2e/e2e_util.h"
#include "support/loopback_server.h"

namespace e2e {
namespace {

std::string Base64URL(const std::string& bytes) {
  std::string s = base::Base64Encode(bytes);
  for (char& c : s) c = c == '+' ? '-' : c == '/' ? '_' : c;
  while (!s.empty() && s.back() == '=') s.pop_back();
  return s;
}

class ServiceFaultsTest : public E2ETest {
 protected:
  void SetUp() override {
    std::string jwt = Base64URL(R"({"alg":"none"})") + "." +
                      Base64URL(R"({"exp":4102444800,"iat":1600000000})") + ".";
    testutil::WriteFile(ConfigPath(), R"({"SDKVersion":"0.3.0","IAMToken":"Bearer )" + jwt +
                                          R"(","IAMRefreshToken":"r","Account":{"GUID":"acc"},)"
                                          R"("ResourceGroup":{"GUID":"rg","Name":"default"}})");
  }
  testutil::ProcessResult List(const std::string& base) {
    return Zendel({"list"}, "catalog", {{"KINTRA_ENDPOINT", base}});
  }
};

TEST_F(ServiceFaultsTest, BrokenRepliesAreClearErrors) {
  std::string many = R"({"resources":[)";
  for (int i = 0; i < 10000; ++i)
    many += std::string(i ? "," : "") + R"({"id":"c)" + std::to_string(i) + R"(","label":"x"})";
  many += "]}";
  struct Case {
    testutil::Reply reply;
    std::string error;
  } cases[] = {
      {{200, R"({"resources":[{"label":5}]})"},
       "error response from server: json: cannot unmarshal number into \"label\" (expected "
       "string)"},
      {{200, R"({"resources":{"id":"x"}})"},
       "error response from server: json: cannot unmarshal object into \"resources\" (expected "
       "array)"},
      {{200, R"({"resources":[{"id":"a")"},
       "error response from server: unexpected end of JSON input"},
      {{200, "<html>oops</html>", "text/html"},
       "error response from server: invalid character '<' looking for beginning of value"},
      {{500, "<html><body>Internal error</body></html>", "text/html"},
       "error response from server: Error response from server. Status code: 500; message: "
       "<html><body>Internal error</body></html>"},
      {{404, R"({"message":"gone"})"},
       "error response from server: Error response from server. Status code: 404"},
      {{200, ""}, "error response from server: empty response body"},
  };
  for (const auto& c : cases) {
    testutil::LoopbackServer server([&](const testutil::ReceivedRequest&) { return c.reply; });
    auto r = List(server.url());
    EXPECT_EQ(r.status, 1) << c.error;
    EXPECT_EQ(r.err, "FAILED\n" + c.error + "\n\n");
  }
  // A huge page and invalid UTF-8 are read, not refused.
  testutil::LoopbackServer big([&](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, many};
  });
  auto r = List(big.url());
  EXPECT_EQ(r.status, 0) << r.err;
  testutil::LoopbackServer bad_utf8([](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, "{\"resources\":[{\"id\":\"c1\",\"label\":\"bad \xff\xfe\"}]}"};
  });
  auto u = List(bad_utf8.url());
  EXPECT_EQ(u.status, 0) << u.err;
  EXPECT_NE(u.out.find("bad \xEF\xBF\xBD\xEF\xBF\xBD"), std::string::npos);
}

TEST_F(ServiceFaultsTest, ConnectionFaults) {
  auto refused = List("http://127.0.0.1:1");
  EXPECT_EQ(refused.status, 1);
  EXPECT_NE(refused.err.find(
                "error response from server: Get \"http://127.0.0.1:1/api/v1-beta/catalogs\": "),
            std::string::npos)
      << refused.err;
  testutil::ScriptedServer cut([](testutil::ScriptedConnection& c) {
    c.Send(
        "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: 100\r\n\r\n{\"res");
  });
  auto r = List(cut.url());
  EXPECT_EQ(r.status, 1);
  EXPECT_NE(r.err.find("error response from server: "), std::string::npos);
  testutil::ScriptedServer silent(
      [](testutil::ScriptedConnection& c) { c.Hold(std::chrono::seconds(20)); });
  auto start = std::chrono::steady_clock::now();
  auto stalled =
      Zendel({"list"}, "catalog", {{"KINTRA_ENDPOINT", silent.url()}, {"NIMBRA_KT_TIMEOUT", "2"}});
  EXPECT_EQ(stalled.status, 1);
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
}

}  // namespace
}  // namespace e2e
