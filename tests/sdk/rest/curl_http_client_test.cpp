#include "sdk/rest/curl_http_client.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

#include "base/strings.h"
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

// Whether a failed exchange says that trying again may mend it.
bool ConnectionFailure(const base::Error& err) {
  const auto* transfer = base::FindDetail<TransferError>(err);
  return transfer != nullptr && transfer->Connection();
}

TEST(CurlHttpClientTest, ConnectionRefusedReadsLikeAUrlError) {
  CurlHttpClient client;
  std::string url = "http://127.0.0.1:" + std::to_string(ClosedPort()) + "/x";
  auto response = client.Send(Get(url));
  ASSERT_FALSE(response.has_value());
  EXPECT_TRUE(
      StartsWith(response.error().message(), "Get \"" + url + "\": Couldn't connect to server"))
      << response.error().message();
  EXPECT_TRUE(ConnectionFailure(response.error()));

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
  EXPECT_FALSE(ConnectionFailure(too_large.error()));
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
  EXPECT_FALSE(ConnectionFailure(untrusted.error()));
}

TEST(CurlHttpClientTest, PrivateAuthoritiesAreTrustedThroughTheEnvironment) {
  testutil::TempDir dir;
  testutil::TestAuthority authority(dir.path().string());
  testutil::LoopbackCertificate stranger({.common_name = "another authority"});
  testutil::WriteFile(dir.Join("stranger.pem"), stranger.CertificatePem());
  testutil::WriteFile(dir.Join("empty.pem"), "");
  LoopbackServer server(
      [](const ReceivedRequest&) {
        return Reply{200, "secure"};
      },
      &authority.server());
  const std::string untrusted =
      "SSL peer certificate or SSH remote key was not OK: SSL certificate problem: unable to get "
      "local issuer certificate; to trust a private certificate authority, set SSL_CERT_FILE to "
      "its certificate (PEM) or SSL_CERT_DIR to a directory holding it under its hash name";
  const std::string unreadable =
      "Problem with the SSL CA cert (path? access rights?): error setting certificate file: ";
  const std::string missing = dir.Join("missing.pem");
  struct Case {
    const char* name;
    base::MapEnvironment env;
    std::string want;  // "secure", or the error after the address
  } cases[] = {
      {"neither", {}, untrusted},
      {"empty values", {{"SSL_CERT_FILE", ""}, {"SSL_CERT_DIR", ""}}, untrusted},
      {"the file", {{"SSL_CERT_FILE", authority.file()}}, "secure"},
      {"the directory", {{"SSL_CERT_DIR", authority.directory()}}, "secure"},
      {"the directory in a list",
       {{"SSL_CERT_DIR", dir.Join("none") + ":" + authority.directory()}},
       "secure"},
      {"another authority's file", {{"SSL_CERT_FILE", dir.Join("stranger.pem")}}, untrusted},
      {"a directory without it", {{"SSL_CERT_DIR", dir.Join("none")}}, untrusted},
      // A value naming nothing usable fails closed, even beside one that would vouch.
      {"a missing file", {{"SSL_CERT_FILE", missing}}, unreadable + missing},
      {"a missing file and the directory",
       {{"SSL_CERT_FILE", missing}, {"SSL_CERT_DIR", authority.directory()}},
       unreadable + missing},
      {"an empty file",
       {{"SSL_CERT_FILE", dir.Join("empty.pem")}},
       unreadable + dir.Join("empty.pem")},
      {"a directory as the file",
       {{"SSL_CERT_FILE", authority.directory()}},
       unreadable + authority.directory()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CurlHttpClientOptions options;
    TrustEnvironmentCAs(c.env, options);
    CurlHttpClient client(options);
    auto response = client.Send(Get(server.url() + "/"));
    if (c.want == "secure") {
      ASSERT_TRUE(response.has_value()) << response.error().message();
      EXPECT_EQ(response->body, "secure");
      continue;
    }
    ASSERT_FALSE(response.has_value());
    std::string want = c.want;
    if (c.want.starts_with(unreadable)) want += untrusted.substr(untrusted.find(';'));
    EXPECT_EQ(response.error().message(), "Get \"" + server.url() + "/\": " + want);
  }
  // Only the trusting clients' requests arrived.
  EXPECT_EQ(server.requests().size(), 3u);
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

// The body of a stream read to its end, and the error that ended it ("" when none).
std::string StreamedBody(HttpStream& stream, std::string* error) {
  std::string body;
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next()) {
    body.append(piece);
  }
  *error = stream.Err().message();
  return body;
}

// The credentials the service requests carry, and a made-up one standing for any added later.
constexpr const char* kCredentialHeaders[] = {"Authorization", "X-Auth-Refresh-Token",
                                              "X-Auth-Resource-Account", "X-Auth-Resource-Group",
                                              "X-Api-Key"};

TEST(CurlHttpClientTest, RedirectsToAnotherOriginLeaveCredentialsBehind) {
  // Another port on the same address is another origin.
  LoopbackServer elsewhere([](const ReceivedRequest&) { return Reply{200, "elsewhere"}; });
  LoopbackServer home([&](const ReceivedRequest& r) {
    if (r.target == "/cross")
      return Reply{302, "", "text/plain", {{"Location", elsewhere.url() + "/x"}}};
    if (r.target == "/same") {
      // A redirect body larger than a streamed piece is read past too.
      return Reply{307, std::string(1u << 20, 'm'), "text/plain", {{"Location", "/here"}}};
    }
    return Reply{200, "home"};
  });
  HttpRequest request;
  for (const char* name : kCredentialHeaders) request.header.Add(name, "secret");
  request.header.Add("Accept", "application/json");
  request.header.Add("Accept-Language", "de-DE");
  request.header.Add("Content-Type", "application/json");
  request.header.Add("User-Agent", "zendel-test");

  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "read whole");
    CurlHttpClient client;
    auto fetch = [&](const std::string& url) {
      request.url = url;
      if (!streamed) {
        auto response = client.Send(request);
        return response ? response->body : "error: " + response.error().message();
      }
      auto stream = client.Open(request);
      if (!stream) return "error: " + stream.error().message();
      std::string error;
      std::string body = StreamedBody(**stream, &error);
      return error.empty() ? body : "error: " + error;
    };
    EXPECT_EQ(fetch(home.url() + "/cross"), "elsewhere");
    EXPECT_EQ(fetch(home.url() + "/same"), "home");
  }

  auto away = elsewhere.requests();
  ASSERT_EQ(away.size(), 2u);
  for (const ReceivedRequest& r : away) {
    for (const char* name : kCredentialHeaders) EXPECT_EQ(r.HeaderCount(name), 0) << name;
    EXPECT_EQ(r.Header("Accept"), "application/json");
    EXPECT_EQ(r.Header("Accept-Language"), "de-DE");
    EXPECT_EQ(r.Header("Content-Type"), "application/json");
    EXPECT_EQ(r.Header("User-Agent"), "zendel-test");
  }
  int followed = 0;
  for (const ReceivedRequest& r : home.requests()) {
    for (const char* name : kCredentialHeaders) EXPECT_EQ(r.Header(name), "secret") << name;
    followed += r.target == "/here";
  }
  EXPECT_EQ(followed, 2);
  // The redirect was read to its end, so its connection served the request it led to.
  auto here = home.requests();
  for (std::size_t i = 0; i + 1 < here.size(); ++i) {
    if (here[i].target == "/same") EXPECT_EQ(here[i].remote_port, here[i + 1].remote_port);
  }
}

TEST(CurlHttpClientTest, CredentialsInBodyOrQueryNeverFollowARedirectToAnotherOrigin) {
  // Another port on the same address is another origin.
  LoopbackServer elsewhere([](const ReceivedRequest& r) {
    return Reply{200, "elsewhere " + r.method + " " + r.target + " " + r.body, "text/plain"};
  });
  // "/<status>/<where>": a redirect to "/landing" here, there, or there with a query that
  // repeats the credential.
  LoopbackServer home([&](const ReceivedRequest& r) {
    if (r.target.starts_with("/landing")) {
      return Reply{200, "home " + r.method + " " + r.body, "text/plain"};
    }
    const std::size_t slash = r.target.find('/', 1);
    const std::string where = r.target.substr(slash + 1, r.target.find('?') - slash - 1);
    std::string location = where == "here" ? "/landing" : elsewhere.url() + "/landing";
    if (where == "there-with-query") location += "?refresh_token=R-secret";
    return Reply{
        std::stoi(r.target.substr(1, slash - 1)), "", "text/plain", {{"Location", location}}};
  });
  auto post = [&](std::string content_type, std::string body) {
    HttpRequest r;
    r.method = "POST";
    r.header.Set("Content-Type", std::move(content_type));
    r.body = std::move(body);
    return r;
  };
  HttpRequest token =
      post("application/x-www-form-urlencoded", "grant_type=refresh_token&refresh_token=R-secret");
  token.carries_credential = true;
  HttpRequest marked = post("application/octet-stream", "R-secret");
  marked.carries_credential = true;
  HttpRequest password = post("application/x-www-form-urlencoded", "user=u&password=R-secret");
  HttpRequest json_key = post("application/json", R"({"entitlement_apikey":"R-secret"})");
  json_key.method = "PUT";
  HttpRequest query_key;
  query_key.header.Set("Accept", "application/json");
  HttpRequest plain = post("application/json", R"({"name":"n"})");

  const std::string refused = "refused";
  struct Case {
    const char* name;
    const HttpRequest& request;
    const char* path;
    std::string want;  // the reply's body, or `refused`
  } cases[] = {
      {"token form, 307 to another origin", token, "/307/there", refused},
      {"token form, 308 to another origin", token, "/308/there", refused},
      {"token form, 307 at home", token, "/307/here",
       "home POST grant_type=refresh_token&refresh_token=R-secret"},
      {"token form, 302 at home", token, "/302/here", "home GET "},
      // Not even as a body-less GET.
      {"token form, 301 to another origin", token, "/301/there", refused},
      {"token form, 302 to another origin", token, "/302/there", refused},
      {"token form, 303 to another origin", token, "/303/there", refused},
      {"token form, 303 to another origin with a query", token, "/303/there-with-query", refused},
      {"marked opaque body, 307 to another origin", marked, "/307/there", refused},
      {"password form, 307 to another origin", password, "/307/there", refused},
      {"JSON with an API key, 307 to another origin", json_key, "/307/there", refused},
      {"JSON with an API key, 302 to another origin", json_key, "/302/there", refused},
      {"API key in the query, 302 copying it to another origin", query_key,
       "/302/there-with-query?apikey=R-secret", refused},
      {"API key in the query, 302 to another origin", query_key, "/302/there?apikey=R-secret",
       refused},
      {"API key in the query, 302 at home", query_key, "/302/here?apikey=R-secret", "home GET "},
      {"no credential, 307 to another origin", plain, "/307/there",
       R"(elsewhere POST /landing {"name":"n"})"},
      {"no credential, 303 to another origin with a query", plain, "/303/there-with-query",
       "elsewhere GET /landing?refresh_token=R-secret "},
  };
  CurlHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    HttpRequest request = c.request;
    request.url = home.url() + c.path;
    const std::size_t before = elsewhere.requests().size();
    for (bool streamed : {false, true}) {
      SCOPED_TRACE(streamed ? "streamed" : "read whole");
      std::string got;
      if (streamed) {
        auto stream = client.Open(request);
        std::string error;
        got = stream ? StreamedBody(**stream, &error) : "error: " + stream.error().message();
        if (!error.empty()) got = "error: " + error;
      } else {
        auto response = client.Send(request);
        got = response ? response->body : "error: " + response.error().message();
      }
      if (c.want != refused) {
        EXPECT_EQ(got, c.want);
        continue;
      }
      const std::string status = std::string(c.path).substr(1, 3);
      const std::string op = request.method[0] + base::AsciiLower(request.method.substr(1));
      EXPECT_EQ(got, "error: " + op + " \"" + request.url + "\": not following the " + status +
                         " redirect to \"" + elsewhere.url() +
                         "/landing\": the request carries a credential, which is never sent "
                         "to another origin");
    }
    // Nothing at all reached the other origin on a refusal.
    if (c.want == refused) EXPECT_EQ(elsewhere.requests().size(), before);
  }
  for (const ReceivedRequest& r : elsewhere.requests()) {
    EXPECT_EQ(r.body.find("R-secret"), std::string::npos) << r.body;
  }
}

TEST(CurlHttpClientTest, RedirectsAreLimitedAndStayOnTheWeb) {
  LoopbackServer server([](const ReceivedRequest& r) {
    if (r.target == "/file")
      return Reply{302, "", "text/plain", {{"Location", "file:///etc/passwd"}}};
    if (r.target == "/choices") return Reply{300, "pick one", "text/plain"};
    return Reply{302, "again", "text/plain", {{"Location", "/loop"}}};
  });
  CurlHttpClient client;
  for (bool streamed : {false, true}) {
    SCOPED_TRACE(streamed ? "streamed" : "read whole");
    auto error = [&](const std::string& url) {
      HttpRequest request = Get(url);
      if (streamed) {
        auto stream = client.Open(request);
        return stream ? std::string("no error") : stream.error().message();
      }
      auto response = client.Send(request);
      return response ? std::string("no error") : response.error().message();
    };
    const std::string loop = server.url() + "/loop";
    EXPECT_EQ(error(loop), "Get \"" + loop +
                               "\": Number of redirects hit maximum amount: Maximum (10) "
                               "redirects followed");
    const std::string file = server.url() + "/file";
    EXPECT_EQ(error(file),
              "Get \"" + file + "\": redirect to unsupported protocol scheme \"file\"");
    // A 3xx reply that names no address is the answer, body and all.
    HttpRequest choices = Get(server.url() + "/choices");
    std::string body;
    if (streamed) {
      auto stream = client.Open(choices);
      ASSERT_TRUE(stream.has_value()) << stream.error().message();
      EXPECT_EQ((*stream)->Head().status_code, 300);
      std::string stream_error;
      body = StreamedBody(**stream, &stream_error);
      EXPECT_EQ(stream_error, "");
    } else {
      auto response = client.Send(choices);
      ASSERT_TRUE(response.has_value()) << response.error().message();
      EXPECT_EQ(response->status_code, 300);
      body = response->body;
    }
    EXPECT_EQ(body, "pick one");
  }
  // The first request and ten redirects, twice.
  auto received = server.requests();
  EXPECT_EQ(std::count_if(received.begin(), received.end(),
                          [](const ReceivedRequest& r) { return r.target == "/loop"; }),
            22);
}

TEST(CurlHttpClientTest, RedirectsChangeTheMethodLikeBrowsers) {
  LoopbackServer server([](const ReceivedRequest& r) {
    if (r.target.starts_with("/to/")) {
      return Reply{std::stoi(r.target.substr(4)), "", "text/plain", {{"Location", "/final"}}};
    }
    return Reply{200, r.method + " " + r.body, "text/plain"};
  });
  struct Case {
    int status;
    const char* method;
    const char* want;  // method and body at the end
  } cases[] = {
      {301, "POST", "GET "},      {302, "POST", "GET "},      {302, "PUT", "PUT "},
      {302, "DELETE", "DELETE "}, {303, "POST", "GET "},      {303, "PUT", "GET "},
      {303, "DELETE", "GET "},    {307, "POST", "POST body"}, {308, "PATCH", "PATCH body"},
      {307, "DELETE", "DELETE "},
  };
  CurlHttpClient client;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.status) + " " + c.method);
    HttpRequest request = Get(server.url() + "/to/" + std::to_string(c.status));
    request.method = c.method;
    if (std::string_view(c.method) != "DELETE") request.body = "body";
    auto whole = client.Send(request);
    ASSERT_TRUE(whole.has_value()) << whole.error().message();
    EXPECT_EQ(whole->body, c.want);
    auto stream = client.Open(request);
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    std::string error;
    EXPECT_EQ(StreamedBody(**stream, &error), c.want);
    EXPECT_EQ(error, "");
  }
}

TEST(CurlHttpClientTest, BrokenFramingAndEncodingAreErrors) {
  struct Case {
    const char* name;
    std::string reply;
    const char* want;  // part of the error text
  };
  const std::string gzip = testutil::GzipStoredPrefix("{\"items\":[1,2,") + "garbage, no longer gzip";
  const Case cases[] = {
      {"gzip that turns plain",
       "HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: " +
           std::to_string(gzip.size()) + "\r\n\r\n" + gzip,
       "invalid block type"},
      {"bad chunk size",
       "HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n5\r\nhello\r\nzz\r\nmore\r\n0\r\n\r\n",
       "chunked-encoding"},
      {"body shorter than its length",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"items\":[]}", "partial"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&](ScriptedConnection& conn) { conn.Send(c.reply); });
    const std::string prefix = "Get \"" + server.url() + "/\": ";
    CurlHttpClient client;
    auto whole = client.Send(Get(server.url() + "/"));
    ASSERT_FALSE(whole.has_value()) << whole->body;
    EXPECT_TRUE(StartsWith(whole.error().message(), prefix)) << whole.error().message();
    EXPECT_NE(whole.error().message().find(c.want), std::string::npos) << whole.error().message();

    auto stream = client.Open(Get(server.url() + "/"));
    std::string error;
    if (stream.has_value()) {
      StreamedBody(**stream, &error);
    } else {
      error = stream.error().message();
    }
    EXPECT_TRUE(StartsWith(error, prefix)) << error;
    EXPECT_NE(error.find(c.want), std::string::npos) << error;
  }
}

TEST(CurlHttpClientTest, BytesPastTheLengthNeverBecomeTheNextReply) {
  // The first connection sends a reply longer than it says, its tail a forged second reply;
  // every later connection answers properly.
  const std::string forged = "HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nforged";
  for (bool delayed : {false, true}) {
    SCOPED_TRACE(delayed ? "tail sent later" : "tail sent at once");
    std::atomic<int> connections{0};
    ScriptedServer server([&](ScriptedConnection& c) {
      if (connections++ > 0) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nfresh");
        return;
      }
      if (delayed) {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello");
        c.Hold(200ms);
        c.Send(forged);
      } else {
        c.Send("HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\nhello" + forged);
      }
      c.Hold(3s);
    });
    CurlHttpClient client;
    auto first = client.Send(Get(server.url() + "/1"));
    ASSERT_TRUE(first.has_value()) << first.error().message();
    EXPECT_EQ(first->body, "hello");
    if (delayed) std::this_thread::sleep_for(400ms);
    auto second = client.Send(Get(server.url() + "/2"));
    ASSERT_TRUE(second.has_value()) << second.error().message();
    EXPECT_EQ(second->body, "fresh");
    EXPECT_EQ(connections.load(), 2);
  }
}

TEST(CurlHttpClientTest, UntrustworthyCertificatesAreRefused) {
  struct Case {
    const char* name;
    testutil::LoopbackCertificateOptions certificate;
    bool trusted;  // the server's own certificate is the client's CA bundle
    const char* want;
    bool names_the_variables;  // trusting another authority would help
  } cases[] = {
      {"expired",
       {.valid_from = -2 * 86400, .valid_until = -86400},
       true,
       "certificate has expired",
       false},
      {"for another host",
       {.alt_name = "DNS:elsewhere.test"},
       true,
       "no alternative certificate subject name matches target host name '127.0.0.1'",
       false},
      {"self-signed", {}, false, "self-signed certificate", true},
  };
  testutil::LoopbackCertificate other;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    testutil::LoopbackCertificate certificate(c.certificate);
    testutil::TempDir dir;
    testutil::WriteFile(dir.Join("ca.pem"), (c.trusted ? certificate : other).CertificatePem());
    LoopbackServer server(
        [](const ReceivedRequest&) {
          return Reply{200, "secure"};
        },
        &certificate);
    CurlHttpClientOptions options;
    options.ca_bundle = dir.Join("ca.pem");
    CurlHttpClient client(options);
    const std::string prefix = "Get \"" + server.url() + "/\": ";
    auto whole = client.Send(Get(server.url() + "/"));
    ASSERT_FALSE(whole.has_value());
    EXPECT_TRUE(StartsWith(whole.error().message(), prefix)) << whole.error().message();
    EXPECT_NE(whole.error().message().find(c.want), std::string::npos) << whole.error().message();
    EXPECT_EQ(whole.error().message().find("SSL_CERT_FILE") != std::string::npos,
              c.names_the_variables)
        << whole.error().message();
    auto stream = client.Open(Get(server.url() + "/"));
    ASSERT_FALSE(stream.has_value());
    EXPECT_NE(stream.error().message().find(c.want), std::string::npos) << stream.error().message();
    EXPECT_TRUE(server.requests().empty());
  }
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
