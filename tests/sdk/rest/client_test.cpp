#include "sdk/rest/client.h"

#include <gtest/gtest.h>

#include <chrono>

#include "sdk/rest/curl_http_client.h"
#include "support/loopback_server.h"

namespace sdk::rest {
namespace {

using namespace std::chrono_literals;
using testutil::LoopbackServer;
using testutil::ReceivedRequest;
using testutil::Reply;
using testutil::ScriptedConnection;
using testutil::ScriptedServer;

struct Message {
  std::string Text;
  static constexpr auto JsonFields() { return std::make_tuple(json::M("message", &Message::Text)); }
};

// A server whose reply is chosen by the test before each request.
class ClientTest : public ::testing::Test {
 protected:
  Reply reply_;
  LoopbackServer server_{[this](const ReceivedRequest&) { return reply_; }};
  CurlHttpClient http_;
  Client client_{&http_, {}};
};

TEST_F(ClientTest, AddsJsonHeadersAndDefaultHeadersOnlyWhenMissing) {
  reply_ = {200, "{}"};
  client_.DefaultHeader.Add("X-Default", "d1");
  client_.DefaultHeader.Add("X-Default", "d2");
  client_.DefaultHeader.Add("X-Mine", "from-default");
  ASSERT_TRUE(client_.Do(Request(server_.url() + "/a").Set("X-Mine", "own"), nullptr, nullptr));
  ASSERT_TRUE(
      client_.Do(Request(server_.url() + "/b").Set("Accept", "text/csv"), nullptr, nullptr));

  auto received = server_.requests();
  ASSERT_EQ(received.size(), 2u);
  const ReceivedRequest& plain = received[0];
  EXPECT_EQ(plain.method, "GET");
  EXPECT_EQ(plain.Header("Accept"), "application/json");
  EXPECT_EQ(plain.Header("Content-Type"), "application/json");
  EXPECT_EQ(plain.HeaderCount("X-Default"), 2);
  EXPECT_EQ(plain.Header("X-Mine"), "own");
  EXPECT_EQ(plain.HeaderCount("X-Mine"), 1);
  EXPECT_EQ(received[1].Header("Accept"), "text/csv");
  EXPECT_EQ(received[1].HeaderCount("Accept"), 1);
}

TEST_F(ClientTest, RepliesAndHoldersGiveTheExpectedOutcome) {
  struct Case {
    const char* name;
    int status;
    std::string body;
    bool result_holder;
    bool error_holder;
    std::string want_error;  // "" for success
  };
  const std::string kEmpty = "empty response body";
  const Case cases[] = {
      {"404 json with error holder", 404, R"({"message":"x"})", true, true, ""},
      {"404 json without error holder", 404, R"({"message":"x"})", true, false,
       R"(Error response from server. Status code: 404; message: {"message":"x"})"},
      {"500 empty", 500, "", true, true, "Error response from server. Status code: 500; message: "},
      {"502 html page", 502, "<html><body>Bad gateway</body></html>", true, true,
       "Error response from server. Status code: 502; message: "
       "<html><body>Bad gateway</body></html>"},
      {"200 empty with result", 200, "", true, false, kEmpty},
      {"200 blanks with result", 200, " \r\n ", true, false, kEmpty},
      {"200 empty without result", 200, "", false, false, ""},
      {"204 without result", 204, "", false, true, ""},
      {"200 trailing content", 200, R"({"message":"ok"} trailing {{{)", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    reply_ = {c.status, c.body, "application/json"};
    Message result, error;
    JSONSink result_sink(result), error_sink(error);
    auto response =
        client_.Do(Request(server_.url() + "/x"), c.result_holder ? &result_sink : nullptr,
                   c.error_holder ? &error_sink : nullptr);
    if (c.want_error.empty()) {
      ASSERT_TRUE(response.has_value()) << response.error().message();
      EXPECT_EQ(response->status_code, c.status);
    } else {
      ASSERT_FALSE(response.has_value());
      EXPECT_EQ(response.error().message(), c.want_error);
    }
  }
}

TEST_F(ClientTest, ErrorHolderReceivesTheDecodedReply) {
  reply_ = {404, R"({"message":"no such catalog"})"};
  Message error;
  JSONSink error_sink(error);
  auto response = client_.Do(Request(server_.url()), nullptr, &error_sink);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(response->status_code, 404);
  EXPECT_EQ(error.Text, "no such catalog");

  auto failed = client_.Do(Request(server_.url()), nullptr, nullptr);
  ASSERT_FALSE(failed.has_value());
  const auto* detail = failed.error().As<ErrorResponse>();
  ASSERT_NE(detail, nullptr);
  EXPECT_EQ(detail->StatusCode, 404);
  EXPECT_EQ(detail->Body, R"({"message":"no such catalog"})");
}

TEST_F(ClientTest, EmptyBodyIsTheSharedErrorValue) {
  reply_ = {200, ""};
  Message m;
  JSONSink sink(m);
  auto response = client_.Do(Request(server_.url()), &sink, nullptr);
  ASSERT_FALSE(response.has_value());
  const auto* undecodable = base::FindDetail<UndecodableBody>(response.error());
  ASSERT_NE(undecodable, nullptr);
  EXPECT_TRUE(undecodable->Cause().Is(ErrEmptyResponseBody()));
  EXPECT_EQ(response.error().message(), ErrEmptyResponseBody().message());
}

TEST_F(ClientTest, BadContentOfASuccessfulReplyIsADecodingError) {
  for (const char* body : {R"({"message":"trunc)", "<html>not json</html>", R"({"message":5})"}) {
    reply_ = {200, body};
    Message m;
    JSONSink sink(m);
    auto response = client_.Do(Request(server_.url()), &sink, nullptr);
    ASSERT_FALSE(response.has_value()) << body;
    ASSERT_NE(base::FindDetail<UndecodableBody>(response.error()), nullptr) << body;
    EXPECT_FALSE(
        base::FindDetail<UndecodableBody>(response.error())->Cause().Is(ErrEmptyResponseBody()))
        << body;
    EXPECT_FALSE(response.error().message().empty());
  }
}

TEST_F(ClientTest, InvalidUtf8IsReplacedNotFatal) {
  reply_ = {200, "{\"message\":\"a\xff\xfe b\"}"};
  Message m;
  JSONSink sink(m);
  ASSERT_TRUE(client_.Do(Request(server_.url()), &sink, nullptr).has_value());
  EXPECT_EQ(m.Text, "a\xef\xbf\xbd\xef\xbf\xbd b");
}

TEST_F(ClientTest, BytesSinkGetsTheBodyAsIs) {
  reply_ = {200, std::string("PK\x03\x04\0binary", 10), "application/zip"};
  std::string bytes;
  BytesSink sink(bytes);
  auto response = client_.Do(Request(server_.url()), &sink, nullptr);
  ASSERT_TRUE(response.has_value());
  EXPECT_EQ(bytes, std::string("PK\x03\x04\0binary", 10));
  EXPECT_EQ(response->header.Get("Content-Type"), "application/zip");
}

TEST_F(ClientTest, BuildErrorsAreReturnedAndNothingIsSent) {
  auto response = client_.Do(Request(server_.url() + "/%zz").Query("a", "1"), nullptr, nullptr);
  ASSERT_FALSE(response.has_value());
  EXPECT_NE(response.error().message().find("invalid URL escape"), std::string::npos);
  EXPECT_TRUE(server_.requests().empty());
}

TEST_F(ClientTest, SendsFormAndJsonBodies) {
  reply_ = {200, "{}"};
  ASSERT_TRUE(client_.Do(PostRequest(server_.url() + "/form").Field("b", "2").Field("a", "1"),
                         nullptr, nullptr));
  ASSERT_TRUE(
      client_.Do(PutRequest(server_.url() + "/json").JSONBody(Message{"<hi>"}), nullptr, nullptr));
  auto received = server_.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].method, "POST");
  EXPECT_EQ(received[0].body, "a=1&b=2");
  EXPECT_EQ(received[0].Header("Content-Type"), "application/x-www-form-urlencoded");
  EXPECT_EQ(received[1].method, "PUT");
  EXPECT_EQ(received[1].body, R"({"message":"\u003chi\u003e"})");
  EXPECT_EQ(received[1].Header("Content-Type"), "application/json");
}

TEST(ClientDefaultTest, NullHttpClientMeansTheDefaultClient) {
  LoopbackServer server([](const ReceivedRequest&) { return Reply{200, R"({"message":"hi"})"}; });
  Client client;
  Message m;
  JSONSink sink(m);
  // The default client outlives the server: close the connection rather than keep it.
  ASSERT_TRUE(client.Do(Request(server.url()).Set("Connection", "close"), &sink, nullptr));
  EXPECT_EQ(m.Text, "hi");
}

struct Page {
  json::List<Message> Resources;
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("resources", &Page::Resources));
  }
};

TEST(ClientStreamTest, LargeRepliesAreDecodedAsTheyArriveOnOneConnection) {
  std::string body = R"({"resources":[)";
  for (int i = 0; i < 50000; ++i) {
    body += (i > 0 ? "," : "") + std::string(R"({"message":"m\u00e9)") + std::to_string(i) + "\"}";
  }
  body += "]}\n";
  LoopbackServer server([&](const ReceivedRequest&) { return Reply{200, body}; });
  CurlHttpClient http;
  Client client{&http, {}};
  for (int round = 0; round < 2; ++round) {
    Page page;
    JSONSink sink(page);
    auto response = client.Do(Request(server.url()), &sink, nullptr);
    ASSERT_TRUE(response.has_value()) << response.error().message();
    EXPECT_EQ(response->status_code, 200);
    EXPECT_TRUE(response->body.empty());
    ASSERT_EQ(page.Resources.size(), 50000u);
    EXPECT_EQ(page.Resources.back().Text, "mé49999");
  }
  auto received = server.requests();
  ASSERT_EQ(received.size(), 2u);
  EXPECT_EQ(received[0].remote_port, received[1].remote_port);
}

TEST(ClientStreamTest, BrokenTransfersAreTransportErrorsNotDecodingErrors) {
  struct Case {
    const char* name;
    const char* reply;
  } cases[] = {
      {"cut inside the value",
       "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"message\":\"trunc"},
      {"cut after the value", "HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n{\"message\":\"ok\"}"},
      {"error reply cut", "HTTP/1.1 404 Not Found\r\nContent-Length: 100\r\n\r\n{\"message\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScriptedServer server([&](ScriptedConnection& conn) {
      conn.Send(c.reply);
      conn.Hold(200ms);
    });
    CurlHttpClient http;
    Client client{&http, {}};
    Message m, error;
    JSONSink sink(m), error_sink(error);
    auto response = client.Do(Request(server.url() + "/"), &sink, &error_sink);
    ASSERT_FALSE(response.has_value());
    EXPECT_EQ(response.error().message().rfind("Get \"" + server.url() + "/\": ", 0), 0u)
        << response.error().message();
  }
}

// A reply of many pieces is received ahead of its decoding; what the decoding decides must not
// depend on that: a fault deep in the body gives the error the whole text gives, and a body cut
// off mid-member is the transport's error.
TEST(ClientStreamTest, LargeRepliesBrokenDeepInsideFailAsTheWholeTextDoes) {
  std::string body = R"({"resources":[)";
  for (int i = 0; i < 60000; ++i) {
    body += (i > 0 ? "," : "") + std::string("{\"message\":\"item \xff") + std::to_string(i) +
            "\"}";
  }
  const std::string broken = body + R"(,{"message":tru}]})";
  Page whole;
  const base::Error want = DecodeBody(broken, whole);
  ASSERT_FALSE(want.ok());
  LoopbackServer server([&](const ReceivedRequest&) { return Reply{200, broken}; });
  CurlHttpClient http;
  Client client{&http, {}};
  Page page;
  JSONSink sink(page);
  auto response = client.Do(Request(server.url()), &sink, nullptr);
  ASSERT_FALSE(response.has_value());
  EXPECT_NE(base::FindDetail<UndecodableBody>(response.error()), nullptr);
  EXPECT_EQ(response.error().message(), want.message());

  ScriptedServer cut([&](ScriptedConnection& conn) {
    conn.Send("HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size() + 10) +
              "\r\n\r\n" + body.substr(0, body.size() / 2));
    conn.Hold(200ms);
  });
  Page partial;
  JSONSink partial_sink(partial);
  auto cut_off = client.Do(Request(cut.url() + "/"), &partial_sink, nullptr);
  ASSERT_FALSE(cut_off.has_value());
  EXPECT_EQ(base::FindDetail<UndecodableBody>(cut_off.error()), nullptr);
  EXPECT_EQ(cut_off.error().message().rfind("Get \"" + cut.url() + "/\": ", 0), 0u)
      << cut_off.error().message();
}

TEST(ClientStreamTest, ClientsThatOnlyReadWholeRepliesStillServeStreamingHolders) {
  struct WholeOnly : HttpClient {
    base::Result<HttpResponse> Send(const HttpRequest&) override {
      HttpResponse r;
      r.status_code = 200;
      r.body = R"( {"message":"whole"} )";
      return r;
    }
  } http;
  Client client{&http, {}};
  Message m;
  JSONSink sink(m);
  ASSERT_TRUE(client.Do(Request("http://127.0.0.1:1/"), &sink, nullptr).has_value());
  EXPECT_EQ(m.Text, "whole");
}

}  // namespace
}  // namespace sdk::rest
