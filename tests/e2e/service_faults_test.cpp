// Broken replies and broken connections reach the user as clear errors with status 1.

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string_view>

#include "base/base64.h"
#include "e2e/e2e_util.h"
#include "support/loopback_server.h"
#include "support/loopback_tls.h"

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
  // A reply cut off, a service that does not answer and one that trickles are the sandbox's
  // fault rules (sandbox_faults_test.cpp).
}

// Text as UTF-16LE bytes (ASCII only).
std::string Utf16(std::string_view ascii) {
  std::string out;
  for (char c : ascii) {
    out += c;
    out += '\0';
  }
  return out;
}

TEST_F(ServiceFaultsTest, RepliesThatBreakTheirFramingAreClearErrors) {
  const std::string page = R"({"resources":[{"id":"c1","label":"x"}]})";
  const std::string gzip =
      testutil::GzipStoredPrefix(R"({"resources":[{"id":"c1",)") + R"(garbage"label":"x"}]})";
  const std::string utf16 = R"({"resources":[{"id":"c1",)" + Utf16(R"("label":"x"}]})");
  auto reply = [](const std::string& head, const std::string& body) {
    return "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\n" + head + "\r\n" + body;
  };
  struct Case {
    const char* name;
    std::string bytes;
    std::string error;  // after `Get "<address>": ` ("" when the reply is not the transport's)
    std::string json_error;
  } cases[] = {
      {"gzip turning plain",
       reply("Content-Encoding: gzip\r\nContent-Length: " + std::to_string(gzip.size()) + "\r\n",
             gzip),
       "Unrecognized or bad HTTP Content or Transfer-Encoding: Error while processing content "
       "unencoding: invalid block type",
       ""},
      {"UTF-8 turning UTF-16",
       reply("Content-Length: " + std::to_string(utf16.size()) + "\r\n", utf16), "",
       "invalid character '\\x00' in string literal"},
      {"bad chunk size",
       reply("Transfer-Encoding: chunked\r\n", "5\r\n{\"res\r\nzz\r\nources\":[]}\r\n0\r\n\r\n"),
       "Failure when receiving data from the peer: Illegal or missing hexadecimal sequence in "
       "chunked-encoding",
       ""},
      {"length longer than the body", reply("Content-Length: 100\r\n", page),
       "Transferred a partial file: transfer closed with " + std::to_string(100 - page.size()) +
           " bytes remaining to read",
       ""},
      {"length shorter than the body", reply("Content-Length: 5\r\n", page), "",
       "unexpected end of JSON input"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::ScriptedServer server(
        [&](testutil::ScriptedConnection& conn) { conn.Send(c.bytes); });
    auto r = List(server.url());
    EXPECT_EQ(r.status, 1);
    if (!c.error.empty()) {
      EXPECT_EQ(r.err, "FAILED\nerror response from server: Get \"" + server.url() +
                           "/api/v1-beta/catalogs\": " + c.error + "\n\n");
    } else {
      EXPECT_EQ(r.err, "FAILED\nerror response from server: " + c.json_error + "\n\n");
    }
  }
}

TEST_F(ServiceFaultsTest, TraceHidesThePasswordOfAnAddress) {
  testutil::LoopbackServer server([](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, R"({"resources":[]})"};
  });
  const std::string address = server.url().insert(7, "apiuser:s3cr3t-pw@");
  auto r = Zendel({"list"}, "catalog", {{"KINTRA_ENDPOINT", address}, {"SKYCTL_TRACE", "true"}});
  EXPECT_NE(r.err.find("http://apiuser:***@127.0.0.1:"), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find("s3cr3t-pw"), std::string::npos) << r.err;
  EXPECT_EQ(r.out.find("s3cr3t-pw"), std::string::npos) << r.out;
}

// The refresh form holds the refresh token: a redirect may lead it elsewhere on the same
// service, never to another origin.
TEST_F(ServiceFaultsTest, TheRefreshTokenNeverFollowsARedirectToAnotherOrigin) {
  const std::string expired = R"({"SDKVersion":"0.3.0","IAMToken":"Bearer )" +
                              Base64URL(R"({"alg":"none"})") + "." +
                              Base64URL(R"({"exp":1000000000})") + "." +
                              R"(","IAMRefreshToken":"r-secret","Account":{"GUID":"acc"},)"
                              R"("ResourceGroup":{"GUID":"rg","Name":"default"}})";
  const std::string token =
      R"({"access_token":"new","refresh_token":"r2","token_type":"Bearer","expiration":4102444800})";
  testutil::LoopbackServer elsewhere([&](const testutil::ReceivedRequest&) {
    return testutil::Reply{200, token};
  });
  for (bool same_origin : {true, false}) {
    SCOPED_TRACE(same_origin ? "same origin" : "another origin");
    testutil::WriteFile(ConfigPath(), expired);
    testutil::LoopbackServer services([&](const testutil::ReceivedRequest& q) {
      if (q.target == "/identity/token") {
        const std::string there = same_origin ? "" : elsewhere.url();
        return testutil::Reply{307, "", "text/plain", {{"Location", there + "/identity/moved"}}};
      }
      if (q.target == "/identity/moved") return testutil::Reply{200, token};
      return testutil::Reply{200, R"({"resources":[]})"};
    });
    auto r = Zendel({"list"}, "catalog",
                    {{"KINTRA_ENDPOINT", services.url()}, {"IAM_ENDPOINT", services.url()}});
    if (same_origin) {
      EXPECT_EQ(r.status, 0) << r.err;
      EXPECT_NE(testutil::ReadFile(ConfigPath()).find("Bearer new"), std::string::npos);
      continue;
    }
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("Login token is expired"), std::string::npos) << r.err;
    EXPECT_EQ(testutil::ReadFile(ConfigPath()), expired);
    EXPECT_EQ(services.requests().size(), 1u);
  }
  EXPECT_TRUE(elsewhere.requests().empty());
}

// Behind a TLS-inspecting proxy every service shows a certificate of the company's own
// authority: SSL_CERT_FILE or SSL_CERT_DIR names it, for the services, IAM and the plug-in
// repository alike.
TEST_F(ServiceFaultsTest, PrivateAuthoritiesAreTrustedThroughSslCertFileOrDir) {
  testutil::TempDir dir;
  testutil::TestAuthority authority(dir.path().string());
  testutil::LoopbackServer services(
      [](const testutil::ReceivedRequest& q) {
        if (q.target == "/identity/token") {
          return testutil::Reply{200, R"({"access_token":"new","refresh_token":"r2",)"
                                      R"("token_type":"Bearer","expiration":4102444800})"};
        }
        if (q.target == "/nb/list/kintra") return testutil::Reply{200, "[]"};
        return testutil::Reply{200, R"({"resources":[{"id":"c1","label":"Secure"}]})"};
      },
      &authority.server());
  const std::string catalogs = services.url() + "/api/v1-beta/catalogs";
  using Vars = std::map<std::string, std::optional<std::string>>;
  auto run = [&](Vars vars) {
    vars.try_emplace("SSL_CERT_FILE", std::nullopt);
    vars.try_emplace("SSL_CERT_DIR", std::nullopt);
    vars["KINTRA_ENDPOINT"] = services.url();
    vars["IAM_ENDPOINT"] = services.url();
    vars["ZENDEL_PLUGIN_REPOSITORY"] = services.url();
    return Zendel({"list"}, "catalog", vars);
  };

  auto untrusted = run({});
  EXPECT_EQ(untrusted.status, 1);
  EXPECT_EQ(untrusted.err,
            "FAILED\nerror response from server: Get \"" + catalogs +
                "\": SSL peer certificate or SSH remote key was not OK: SSL certificate problem: "
                "unable to get local issuer certificate; to trust a private certificate "
                "authority, set SSL_CERT_FILE to its certificate (PEM) or SSL_CERT_DIR to a "
                "directory holding it under its hash name\n\n");
  // A variable naming nothing fails closed.
  auto missing = run({{"SSL_CERT_FILE", dir.Join("missing.pem")}});
  EXPECT_EQ(missing.status, 1);
  EXPECT_NE(missing.err.find("error setting certificate file: " + dir.Join("missing.pem")),
            std::string::npos)
      << missing.err;
  EXPECT_TRUE(services.requests().empty());

  for (const Vars& trust :
       {Vars{{"SSL_CERT_FILE", authority.file()}}, Vars{{"SSL_CERT_DIR", authority.directory()}}}) {
    SCOPED_TRACE(trust.begin()->first);
    auto r = run(trust);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(r.out.find("Secure"), std::string::npos) << r.out;
  }
  std::vector<std::string> targets;
  for (const auto& q : services.requests()) targets.push_back(q.target);
  EXPECT_EQ(std::count(targets.begin(), targets.end(), "/nb/list/kintra"), 2) << targets.size();

  // An expired login is refreshed through the same trust.
  testutil::WriteFile(ConfigPath(), R"({"SDKVersion":"0.3.0","IAMToken":"Bearer )" +
                                        Base64URL(R"({"alg":"none"})") + "." +
                                        Base64URL(R"({"exp":1000000000})") + "." +
                                        R"(","IAMRefreshToken":"r","Account":{"GUID":"acc"},)"
                                        R"("ResourceGroup":{"GUID":"rg","Name":"default"}})");
  auto refreshed = run({{"SSL_CERT_FILE", authority.file()}});
  EXPECT_EQ(refreshed.status, 0) << refreshed.err;
  EXPECT_NE(testutil::ReadFile(ConfigPath()).find("Bearer new"), std::string::npos);
}

}  // namespace
}  // namespace e2e
