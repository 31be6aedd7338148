#pragma once
// Stand-in HTTP(S) servers on 127.0.0.1 with a free port, serving for the scope of a test:
// LoopbackServer answers well-formed replies from a handler and records every request;
// ScriptedServer speaks raw TCP so that a test can send broken or stalled replies.

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <utility>
#include <vector>

namespace testutil {

class LoopbackCertificate;

/// A request as the server received it.
struct ReceivedRequest {
  std::string method;
  /// The raw request target: path and query as sent.
  std::string target;
  std::vector<std::pair<std::string, std::string>> headers;
  std::string body;
  int remote_port = 0;

  /// The first value of a header (names compared ignoring case), "" when absent.
  std::string Header(std::string_view name) const;
  /// The number of values of a header.
  int HeaderCount(std::string_view name) const;
};

/// A reply for LoopbackServer to send.
struct Reply {
  int status = 200;
  std::string body;
  std::string content_type = "application/json";
  std::vector<std::pair<std::string, std::string>> headers;
};

/// An HTTP server (HTTPS when given a certificate) that answers every method and path with
/// the handler's reply.
class LoopbackServer {
 public:
  using Handler = std::function<Reply(const ReceivedRequest&)>;

  /// Starts serving; the certificate, when given, must outlive the server.
  explicit LoopbackServer(Handler handler, const LoopbackCertificate* certificate = nullptr);
  ~LoopbackServer();
  LoopbackServer(const LoopbackServer&) = delete;
  LoopbackServer& operator=(const LoopbackServer&) = delete;

  /// "http://127.0.0.1:<port>" or "https://...".
  std::string url() const { return url_; }
  /// Every request received so far.
  std::vector<ReceivedRequest> requests() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  std::string url_;
};

/// One accepted connection of a ScriptedServer.
class ScriptedConnection {
 public:
  /// Wraps an accepted socket; `stopping`, `mu` and `cv` belong to the server.
  ScriptedConnection(int fd, const std::atomic<bool>& stopping, std::mutex& mu,
                     std::condition_variable& cv)
      : fd_(fd), stopping_(stopping), mu_(mu), cv_(cv) {}
  /// The request head and body as received.
  const std::string& request() const { return request_; }
  /// Writes bytes; false when the peer is gone.
  bool Send(std::string_view bytes);
  /// Keeps the connection open, sending nothing, until the server stops or `limit` passes.
  void Hold(std::chrono::milliseconds limit);
  /// Reads the request head and a Content-Length body; false when the peer closed first.
  bool ReadRequest();

 private:
  int fd_;
  const std::atomic<bool>& stopping_;
  std::mutex& mu_;
  std::condition_variable& cv_;
  std::string request_;
};

/// A TCP server on 127.0.0.1 that reads each request and then runs a script on the connection;
/// the connection is closed when the script returns.
class ScriptedServer {
 public:
  using Script = std::function<void(ScriptedConnection&)>;

  /// Starts listening; every connection runs `script` after its request was read.
  explicit ScriptedServer(Script script);
  ~ScriptedServer();
  ScriptedServer(const ScriptedServer&) = delete;
  ScriptedServer& operator=(const ScriptedServer&) = delete;

  /// The port the server listens on.
  int port() const { return port_; }
  /// "http://127.0.0.1:<port>".
  std::string url() const;

 private:
  void AcceptLoop();

  Script script_;
  int listen_fd_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  std::mutex mu_;
  std::condition_variable cv_;
  std::thread acceptor_;
  std::vector<std::thread> workers_;
};

}  // namespace testutil
