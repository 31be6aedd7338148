/*
 * Runs CurlHttpClient against servers on the loopback interface and checks the HttpStream that
 * Open returns. LoopbackServer answers whole replies from a handler and keeps the requests it
 * received, while ScriptedServer writes raw bytes so that a reply can break off, stall or overrun
 * a limit. Most tests open a stream, look at its head, then read pieces until an empty one and
 * compare the joined body and final error with what was sent. Bodies that handlers capture by
 * reference are declared before their server, so they outlive it.
 */
#include "sdk/rest/curl_transfer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string>

#include "sdk/rest/curl_http_client.h"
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

// Everything a stream hands out, and how it ended.
struct Drained {
  std::string body;
  std::size_t pieces = 0;
  // Size of the biggest single piece; tests compare it with the whole body to show that the body
  // was not handed over in one block.
  std::size_t largest = 0;
  std::string error;
};

// Reads to the first empty piece, which marks both success and failure, so Err() is consulted only
// afterwards; its message is empty after a complete body. Each piece is copied into the body
// before Next() is called again, so no view is kept across calls.
Drained Drain(HttpStream& stream) {
  Drained d;
  for (std::string_view piece = stream.Next(); !piece.empty(); piece = stream.Next()) {
    d.body.append(piece);
    ++d.pieces;
    d.largest = std::max(d.largest, piece.size());
  }
  EXPECT_TRUE(stream.Next().empty());  // the end stays the end
  d.error = stream.Err().message();
  return d;
}

// A large JSON text that compresses well, like a page of records.
std::string LargeJson() {
  // Each record takes 24 characters plus the digits of its number, so the text comes to 2,988,891
  // bytes, far more than one piece.
  std::string text = "[";
  for (int i = 0; i < 100000; ++i) {
    if (i > 0) text += ",";
    text += "{\"id\":\"item-" + std::to_string(i) + "\",\"ok\":true}";
  }
  return text + "]";
}

TEST(CurlTransferStreamTest, BodyArrivesInPiecesAndTheConnectionIsReused) {
  const std::string big(8u << 20, 'b');
  LoopbackServer server([&](const ReceivedRequest& r) {
    if (r.target == "/old") return Reply{302, "moved", "text/plain", {{"Location", "/big"}}};
    return Reply{
        200, r.target == "/big" ? big : "small", "application/octet-stream", {{"X-Kind", "test"}}};
  });
  CurlHttpClient client;
  {
    auto stream = client.Open(HttpRequest{.url = server.url() + "/old"});  // followed to /big
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    const HttpResponse& head = (*stream)->Head();
    EXPECT_EQ(head.status_code, 200);
    EXPECT_EQ(head.Status(), "200 OK");
    EXPECT_EQ(head.header.Get("X-Kind"), "test");
    EXPECT_TRUE(head.body.empty());
    // Reading to the end is what leaves the connection fit for the next request; the port
    // comparison below depends on it.
    Drained d = Drain(**stream);
    EXPECT_EQ(d.error, "");
    // Compared inside EXPECT_TRUE so that a mismatch prints the length and not megabytes of text.
    EXPECT_TRUE(d.body == big) << d.body.size();
    EXPECT_GT(d.pieces, 1u);
    EXPECT_LT(d.largest, big.size() / 2);
  }
  auto after = client.Send(HttpRequest{.url = server.url() + "/small"});
  ASSERT_TRUE(after.has_value()) << after.error().message();
  EXPECT_EQ(after->body, "small");
  auto requests = server.requests();
  // The redirect counts too: /old, /big and /small make three requests. Equal client ports on the
  // first and last mean that both used the same connection.
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[0].remote_port, requests[2].remote_port);
}

TEST(CurlTransferStreamTest, CompressedAndSecureBodiesAreStreamedDecoded) {
  const std::string json = LargeJson();
  testutil::LoopbackCertificate certificate;
  testutil::TempDir dir;
  // The certificate goes through a file because ca_bundle takes a path.
  testutil::WriteFile(dir.Join("ca.pem"), certificate.CertificatePem());
  LoopbackServer plain([&](const ReceivedRequest&) { return Reply{200, json}; });
  LoopbackServer secure([&](const ReceivedRequest&) { return Reply{200, json}; }, &certificate);
  CurlHttpClientOptions trusted;
  trusted.ca_bundle = dir.Join("ca.pem");
  CurlHttpClient client(trusted);
  for (const LoopbackServer* server : {&plain, &secure}) {
    SCOPED_TRACE(server->url());
    auto stream = client.Open(HttpRequest{.url = server->url() + "/"});
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    // Both headers would describe the compressed bytes, not the decoded ones that Next() returns,
    // so the head must not carry them.
    EXPECT_FALSE((*stream)->Head().header.Has("Content-Encoding"));
    EXPECT_FALSE((*stream)->Head().header.Has("Content-Length"));
    Drained d = Drain(**stream);
    EXPECT_EQ(d.error, "");
    EXPECT_TRUE(d.body == json) << d.body.size();
    // The compressed reply arrives at once, yet it is handed out decoded in modest pieces.
    EXPECT_GT(d.pieces, 2u);
    EXPECT_LE(d.largest, json.size() / 2);
    EXPECT_EQ(server->requests().at(0).Header("Accept-Encoding"), "gzip");
  }
  // An untrusted certificate fails before there is a reply.
  auto untrusted = CurlHttpClient().Open(HttpRequest{.url = secure.url() + "/"});
  ASSERT_FALSE(untrusted.has_value());
  // rfind with position 0 can match only at the start, which makes this a prefix test.
  EXPECT_EQ(untrusted.error().message().rfind("Get \"" + secure.url() + "/\": ", 0), 0u);
}

// Records what a stream shows its watcher.
class Shown final : public json::SourceWatcher {
 public:
  // Checks that chunks follow on without holes or overlaps. The first offset is taken as it comes,
  // since watching may begin mid-body; if it is 1000 and 500 bytes have been collected, the next
  // chunk must start at 1500.
  void Made(std::size_t offset, std::string_view chunk) override {
    std::lock_guard lock(mu_);
    if (!body.empty() && offset != first + body.size()) gaps = true;
    if (body.empty()) first = offset;
    body.append(chunk);
  }
  // Guards the fields below, which Made() writes and the test reads.
  std::mutex mu_;
  std::size_t first = 0;
  std::string body;
  bool gaps = false;
};

TEST(CurlTransferStreamTest, AWatcherSeesThePiecesMadeAheadAtTheirOffsets) {
  const std::string json = LargeJson();
  LoopbackServer server([&](const ReceivedRequest& r) {
    return Reply{200, r.target == "/small" ? std::string("[]") : json};
  });
  CurlHttpClient client;
  {
    auto stream = client.Open(HttpRequest{.url = server.url() + "/"});
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    std::string body(stream.value()->Next());
    Shown shown;
    ASSERT_TRUE((*stream)->Watch(&shown));
    body += Drain(**stream).body;
    // The watcher is declared after the stream and so destroyed before it; it has to be withdrawn
    // while it is still alive.
    EXPECT_TRUE((*stream)->Watch(nullptr));
    EXPECT_TRUE(body == json);
    std::lock_guard lock(shown.mu_);
    EXPECT_FALSE(shown.gaps);
    EXPECT_GT(shown.body.size(), 0u);
    // What was watched must be an unbroken tail of the text: it may start late, but it has to
    // reach the last byte.
    EXPECT_EQ(shown.first + shown.body.size(), json.size());
    EXPECT_TRUE(shown.body == json.substr(shown.first));
  }
  // A reply at hand whole is made by no one ahead of its reader.
  auto small = client.Open(HttpRequest{.url = server.url() + "/small"});
  ASSERT_TRUE(small.has_value()) << small.error().message();
  EXPECT_EQ((*small)->Next(), "[]");
  Shown shown;
  EXPECT_FALSE((*small)->Watch(&shown));
}

TEST(CurlTransferStreamTest, BrokenBodiesEndWithTheTransportError) {
  struct Case {
    const char* name;
    ScriptedServer::Script script;
    CurlHttpClientOptions options;
    const char* want;  // part of the error text
    int runs = 1;      // the size limit may be crossed in a callback or while resuming
  };
  CurlHttpClientOptions stall;
  stall.stall_timeout = 1s;
  CurlHttpClientOptions capped;
  capped.max_body_size = 1u << 20;
  Case cases[] = {
      {"silent mid-body",
       [](ScriptedConnection& c) {
         // Promises 100 bytes and sends 5, so the body is 95 short whether the server then goes
         // quiet or closes.
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n01234");
         c.Hold(10s);
       },
       stall, "transfer stalled: nothing received for 1000 ms"},
      {"closed mid-body",
       [](ScriptedConnection& c) {
         c.Send("HTTP/1.1 200 OK\r\nContent-Length: 100\r\n\r\n01234");
         c.Hold(300ms);
       },
       {},
       "partial"},
      {"over the size limit",
       [](ScriptedConnection& c) {
         c.Send("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
         const std::string piece(64u << 10, 'x');
         char size[16];
         // Chunk sizes are written in hexadecimal: 65536 becomes "10000".
         std::snprintf(size, sizeof size, "%zx\r\n", piece.size());
         // 64 chunks of 64 KiB make 4 MiB, four times the cap. A failed Send ends the loop early
         // once the client has given up.
         for (int i = 0; i < 64; ++i) {
           if (!c.Send(size + piece + "\r\n")) break;
         }
       },
       capped, "response body too large", 6},
  };
  for (Case& c : cases) {
    for (int run = 0; run < c.runs; ++run) {
      SCOPED_TRACE(std::string(c.name) + ", run " + std::to_string(run));
      ScriptedServer server(c.script);
      CurlHttpClient client(c.options);
      auto start = Clock::now();
      auto stream = client.Open(HttpRequest{.url = server.url() + "/"});
      Drained d;
      if (stream.has_value()) {
        EXPECT_EQ((*stream)->Head().status_code, 200);
        d = Drain(**stream);
      } else {
        // A fast server can push past the cap before the first piece is handed out.
        d.error = stream.error().message();
      }
      // Well under the 10 s hold, so a client that waited for the server instead of its own 1 s
      // stall limit would fail here.
      EXPECT_LT(Clock::now() - start, 4s);
      EXPECT_EQ(d.error.rfind("Get \"" + server.url() + "/\": ", 0), 0u) << d.error;
      EXPECT_NE(d.error.find(c.want), std::string::npos) << d.error;
      // Even when the limit is crossed, the pieces already handed out may not add up to more than
      // it.
      EXPECT_LE(d.body.size(), c.options.max_body_size);
    }
  }
}

TEST(CurlTransferStreamTest, FailuresBeforeTheHeadAreReturnedByOpen) {
  CurlHttpClientOptions header;
  // With the stall limit set to zero, the header timeout is the one under test.
  header.stall_timeout = 0ms;
  header.response_header_timeout = 1s;
  ScriptedServer silent([](ScriptedConnection& c) { c.Hold(10s); });
  auto start = Clock::now();
  auto stream = CurlHttpClient(header).Open(HttpRequest{.url = silent.url() + "/"});
  ASSERT_FALSE(stream.has_value());
  EXPECT_EQ(stream.error().message(),
            "Get \"" + silent.url() + "/\": timeout awaiting response headers");
  EXPECT_LT(Clock::now() - start, 4s);

  // This script returns without sending a byte, so there is no head to build a stream from.
  ScriptedServer closed([](ScriptedConnection&) {});
  EXPECT_FALSE(CurlHttpClient().Open(HttpRequest{.url = closed.url() + "/"}).has_value());
}

TEST(CurlTransferStreamTest, DroppingAStreamAbortsItAndFreesTheClient) {
  const std::string big(16u << 20, 'd');
  LoopbackServer server([&](const ReceivedRequest& r) {
    return Reply{200, r.target == "/big" ? big : "next", "application/octet-stream"};
  });
  CurlHttpClient client;
  {
    auto stream = client.Open(HttpRequest{.url = server.url() + "/big"});
    ASSERT_TRUE(stream.has_value()) << stream.error().message();
    // One piece of the 16 MiB is taken, then the scope ends and drops the stream with the body
    // unfinished.
    EXPECT_FALSE((*stream)->Next().empty());
  }
  HttpRequest post = HttpRequest{.url = server.url() + "/next"};
  post.method = "POST";
  post.body = "payload";
  // A POST on the same client shows that the abandoned transfer neither blocks the next one nor
  // disturbs its request body.
  auto next = client.Send(post);
  ASSERT_TRUE(next.has_value()) << next.error().message();
  EXPECT_EQ(next->body, "next");
  EXPECT_EQ(server.requests().back().body, "payload");
}

TEST(CurlTransferStreamTest, DroppingAStreamWhileItsServerIsSilentReturnsAtOnce) {
  // More than one piece, so the rest is awaited on the worker, which must be woken.
  ScriptedServer server([](ScriptedConnection& c) {
    c.Send("HTTP/1.1 200 OK\r\nContent-Length: 4000000\r\n\r\n" + std::string(600u << 10, 's'));
    c.Hold(10s);
  });
  CurlHttpClient client;
  auto stream = client.Open(HttpRequest{.url = server.url() + "/"});
  ASSERT_TRUE(stream.has_value()) << stream.error().message();
  std::size_t received = 0;
  // Takes all 614,400 bytes sent out of the 4,000,000 promised, so that nothing is left to read
  // and the transfer is waiting on a silent server when it is dropped.
  while (received < (600u << 10)) {
    std::string_view piece = (*stream)->Next();
    ASSERT_FALSE(piece.empty()) << (*stream)->Err().message();
    received += piece.size();
  }
  auto start = Clock::now();
  // Destroys the stream inside the result, so the time measured is that of its destructor alone.
  stream->reset();
  // Without the wake-up the worker sleeps out libcurl's poll period (200 ms here, up to 1 s).
  EXPECT_LT(Clock::now() - start, 100ms);
}

}  // namespace
}  // namespace sdk::rest
