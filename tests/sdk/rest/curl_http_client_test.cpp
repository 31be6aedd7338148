#include "sdk/rest/curl_http_client.h"

#include <gtest/gtest.h>

#include <chrono>
#include <mutex>

#include "support/loopback_server.h"
#include "support/loopback_tls.h"
#include "support/test_util.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;
using testutil::LoopbackServer;
using testutil::ReceivedRequest;
using testutil::Reply;
using testutil::ScriptedConnection;
using testutil::ScriptedServer;
using Clock = std::chrono::steady_clock;

HttpRequest Get(const std::string& url) {
  HttpRequest r;
  r.url = url;
  return r;
}

bool StartsWith(const std::string& s, const std::string& prefix) { return s.rfind(prefix, 0) == 0; }

// A port on 127.0.0.1 that nothing listens on.
int ClosedPort() {
  ScriptedServer server([](ScriptedConnection&) {});
  return server.port();
}

TEST(CurlHttpClientTest, ExchangesMethodsHeadersAndBodies) {
  LoopbackServer server([](const ReceivedRequest& r) {
    Reply reply{201, r.method + " " + r.target + " " + r.body, "text/plain"};
    reply.headers = {{"x-multi", "one"}, {"X-MULTI", "two"}};
    return reply;
  });
  CurlHttpClient client;

  HttpRequest post = Get(server.url() + "/p?q=1");
  post.method = "POST";
  post.body = "payload";
  post.header.Add("X-Twice", "a");
  post.header.Add("X-Twice", "b");
  auto response = client.Send(post);
  ASSERT_TRUE(response.has_value()) << response.error().message();
  EXPECT_EQ(response->status_code, 201);
  EXPECT_EQ(response->status_text, "Created");
  EXPECT_EQ(response->protocol, "HTTP/1.1");
  EXPECT_EQ(response->body, "POST /p?q=1 payload");
  EXPECT_EQ(response->header.Values("X-Multi"), (std::vector<std::string>{"one", "two"}));

  HttpRequest del = Get(server.url() + "/d");
  del.method = "DELETE";
  ASSERT_TRUE(client.Send(del).has_value());

  auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].HeaderCount("X-Twice"), 2);
  EXPECT_EQ(received[1].method, "DELETE");
  EXPECT_EQ(received[1].body, "");
  // One connection for both requests.
  EXPECT_EQ(received[0].remote_port, received[1].remote_port);
}

TEST(CurlHttpClientTest, SendsEmptyHeaderValuesAndNoUnaskedHeaders) {
  std::string received;
  std::mutex mu;
  ScriptedServer server([&](ScriptedConnection& c) {
    {
      std::lock_guard lock(mu);
      received = c.request();
    }
    c.Send("HTTP/1.1 204 No Content\r\n\r\n");
  });
  HttpRequest put = Get(server.url() + "/r");
  put.method = "PUT";
  put.body = "b";
  put.header.Add("X-Empty", "");
  auto response = CurlHttpClient().Send(put);
  ASSERT_TRUE(response.has_value()) << response.error().message();
  EXPECT_EQ(response->status_code, 204);
  std::lock_guard lock(mu);
  EXPECT_TRUE(StartsWith(received, "PUT /r HTTP/1.1\r\n")) << received;
  EXPECT_NE(received.find("\r\nX-Empty:"), std::string::npos) << received;
  EXPECT_EQ(received.find("Content-Type"), std::string::npos) << received;
  EXPECT_EQ(received.find("Accept:"), std::string::npos) << received;
  EXPECT_NE(received.find("\r\n\r\nb"), std::string::npos) << received;
}

TEST(CurlHttpClientTest, ConnectionRefusedReadsLikeAUrlError) {
  CurlHttpClient client;
  std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  auto response = client.Send(Get(url));
  ASSERT_FALSE(response.has_value());
  EXPECT_TRUE(
      StartsWith(response.error().message(), "Get \"" + url + "\": Couldn't connect to server"))
      << response.error().message();

  HttpRequest post = Get("http://user:secret@127.0.0.1:" + std::to_string(ClosedPort()) + "/");
  post.method = "POST";
  std::string text = client.Send(post).error().message();
  EXPECT_TRUE(StartsWith(text, "Post \"http://user:***@127.0.0.1:")) << text;
  EXPECT_EQ(text.find("secret"), std::string::npos);
}

TEST(CurlHttpClientTest, RejectsWhatCannotBeSentSafely) {
  CurlHttpClient client;
  EXPECT_EQ(client.Send(Get("")).error().message(), "Get \"\": unsupported protocol scheme \"\"");
  EXPECT_EQ(client.Send(Get("/relative/path")).error().message(),
            "Get \"/relative/path\": unsupported protocol scheme \"\"");
  EXPECT_EQ(client.Send(Get("file:///etc/passwd")).error().message(),
            "Get \"file:///etc/passwd\": unsupported protocol scheme \"file\"");
  HttpRequest injected = Get("http://127.0.0.1:1/");
  injected.header.Add("X-Bad", "a\r\nX-Forged: 1");
  EXPECT_EQ(client.Send(injected).error().message(),
            "Get \"http://127.0.0.1:1/\": net/http: invalid header field value for \"X-Bad\"");
}

TEST(CurlHttpClientTest, ConnectionClosedMidBodyIsAnError) {
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n0123456789");
  });
  CurlHttpClient client;
  auto response = client.Send(Get(server.url() + "/"));
  ASSERT_FALSE(response.has_value());
  EXPECT_TRUE(StartsWith(response.error().message(), "Get \"" + server.url() + "/\": "));
}

TEST(CurlHttpClientTest, StalledServersCannotHangTheClient) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    CurlHttpClientOptions options;
    const char* want;  // part of the error text
  };
  CurlHttpClientOptions stall;
  stall.stall_timeout = 1s;
  CurlHttpClientOptions header;
  header.stall_timeout = 0ms;
  header.response_header_timeout = 1s;
  CurlHttpClientOptions limit;
  limit.stall_timeout = 0ms;
  limit.time_limit = 1s;
  Case cases[] = {
      {"silent mid-body",
       [](ScriptedConnection& c) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n01234");
         c.Hold(10s);
       },
       stall, "transfer stalled: nothing received for 1000 ms"},
      {"no reply headers", [](ScriptedConnection& c) { c.Hold(10s); }, header,
       "timeout awaiting response headers"},
      {"trickling past the time limit",
       [](ScriptedConnection& c) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n");
         for (int i = 0; i < 50 && c.Send("x"); ++i) c.Hold(200ms);
       },
       limit, "Timeout was reached"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server(c.script);
    CurlHttpClient client(c.options);
    auto start = Clock::now();
    auto response = client.Send(Get(server.url() + "/"));
    auto elapsed = Clock::now() - start;
    ASSERT_FALSE(response.has_value());
    EXPECT_NE(response.error().message().find(c.want), std::string::npos)
        << response.error().message();
    EXPECT_LT(elapsed, 4s);
  }
}

TEST(CurlHttpClientTest, LargeBodiesAreReadWholeUpToTheLimit) {
  const std::string big(40u << 20, 'z');
  LoopbackServer server([&](const ReceivedRequest&) {
    return Reply{200, big, "application/octet-stream"};
  });
  CurlHttpClient client;
  auto response = client.Send(Get(server.url() + "/"));
  ASSERT_TRUE(response.has_value()) << response.error().message();
  EXPECT_EQ(response->body.size(), big.size());

  CurlHttpClientOptions small;
  small.max_body_size = 1u << 20;
  CurlHttpClient capped(small);
  auto too_large = capped.Send(Get(server.url() + "/"));
  ASSERT_FALSE(too_large.has_value());
  EXPECT_EQ(too_large.error().message(), "Get \"" + server.url() + "/\": response body too large");
}

TEST(CurlHttpClientTest, CompressedRepliesAreDecoded) {
  const std::string json = "{\"items\":[" + std::string(100000, '1') + "]}";
  LoopbackServer server([&](const ReceivedRequest&) { return Reply{200, json}; });
  CurlHttpClient client;
  auto response = client.Send(Get(server.url() + "/"));
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->body, json);
  EXPECT_EQ(server.requests().at(0).Header("Accept-Encoding"), "gzip");
  EXPECT_FALSE(response->header.Has("Content-Encoding"));
}

TEST(CurlHttpClientTest, HttpsNeedsTheTrustedCertificate) {
  testutil::LoopbackCertificate certificate;
  testutil::TempDir dir;
  testutil::WriteFile(dir.Join("ca.pem"), certificate.CertificatePem());
  LoopbackServer server([](const ReceivedRequest&) { return Reply{200, "secure"}; }, &certificate);

  CurlHttpClientOptions trusted;
  trusted.ca_bundle = dir.Join("ca.pem");
  auto ok = CurlHttpClient(trusted).Send(Get(server.url() + "/"));
  ASSERT_TRUE(ok.has_value()) << ok.error().message();
  EXPECT_EQ(ok->body, "secure");

  auto untrusted = CurlHttpClient().Send(Get(server.url() + "/"));
  ASSERT_FALSE(untrusted.has_value());
  EXPECT_TRUE(StartsWith(untrusted.error().message(), "Get \"" + server.url() + "/\": "));
}

TEST(CurlHttpClientTest, LoopbackIsNeverProxied) {
  std::string dead = "http://127.0.0.1:" + std::to_string(ClosedPort());
  testutil::ScopedEnv a("http_proxy", dead), b("HTTP_PROXY", dead), c("ALL_PROXY", dead),
      d("no_proxy", std::nullopt), e("NO_PROXY", std::nullopt);
  LoopbackServer server([](const ReceivedRequest&) { return Reply{200, "direct"}; });
  CurlHttpClient client;
  auto response = client.Send(Get(server.url() + "/"));
  ASSERT_TRUE(response.has_value()) << response.error().message();
  EXPECT_EQ(response->body, "direct");
}

TEST(CurlHttpClientTest, UpperCaseHttpProxyIsHonoured) {
  std::string request_line;
  std::mutex mu;
  ScriptedServer proxy([&](ScriptedConnection& c) {
    {
      std::lock_guard lock(mu);
      request_line = c.request().substr(0, c.request().find("\r\n"));
    }
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 7\r\n\r\nproxied");
  });
  testutil::ScopedEnv a("http_proxy", std::nullopt), b("HTTP_PROXY", proxy.url()),
      c("no_proxy", std::nullopt), d("NO_PROXY", std::nullopt);
  CurlHttpClient client;
  auto response = client.Send(Get("http://catalog.invalid/api?x=1"));
  ASSERT_TRUE(response.has_value()) << response.error().message();
  EXPECT_EQ(response->body, "proxied");
  std::lock_guard lock(mu);
  EXPECT_EQ(request_line, "GET http://catalog.invalid/api?x=1 HTTP/1.1");
}

TEST(CurlHttpClientTest, DefaultClientIsOneInstanceWithASettableLimit) {
  CurlHttpClient& a = DefaultHTTPClient();
  EXPECT_EQ(&a, &DefaultHTTPClient());
  auto before = a.options().time_limit;
  a.SetTimeLimit(3s);
  EXPECT_EQ(DefaultHTTPClient().options().time_limit, 3s);
  a.SetTimeLimit(before);
}

}  // namespace
}  // namespace sdk::rest
