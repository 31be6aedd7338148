/*
 * Two test servers live here. LoopbackServer hands HTTP handling to httplib on its own thread: a
 * request is copied, stored under a mutex, passed to the handler and answered from the handler's
 * reply. ScriptedServer works on raw sockets: an acceptor thread starts one worker thread per
 * connection, which reads the request and then runs the script. Both constructors return with the
 * port known and open to clients, and both destructors join the threads. ScriptedServer's atomic
 * flag, mutex and condition variable are shared with its connections so that blocked workers
 * notice the shutdown.
 */
#include "support/loopback_server.h"

#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <strings.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

#include "support/loopback_tls.h"

namespace testutil {

// Sizes are compared first because strncasecmp sees just k.size() characters: without that test
// "Content" would match the start of "Content-Type".
std::string ReceivedRequest::Header(std::string_view name) const {
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) return v;
  }
  return "";
}

int ReceivedRequest::HeaderCount(std::string_view name) const {
  int n = 0;
  for (const auto& [k, v] : headers) {
    if (k.size() == name.size() && strncasecmp(k.data(), name.data(), k.size()) == 0) ++n;
  }
  return n;
}

// The mutex guards `requests`, which httplib's threads append to while the test reads it. Living
// on the heap, Impl keeps its address for the pointers the threads hold.
struct LoopbackServer::Impl {
  std::unique_ptr<httplib::Server> server;
  std::thread thread;
  mutable std::mutex mu;
  std::vector<ReceivedRequest> requests;
};

LoopbackServer::LoopbackServer(Handler handler, const LoopbackCertificate* certificate)
    : impl_(std::make_unique<Impl>()) {
  if (certificate != nullptr) {
    impl_->server =
        std::make_unique<httplib::SSLServer>(certificate->certificate(), certificate->key());
  } else {
    impl_->server = std::make_unique<httplib::Server>();
  }
  httplib::Server& s = *impl_->server;
  // Stopping waits for idle kept-alive connections to time out: keep that short.
  s.set_keep_alive_timeout(1);
  Impl* impl = impl_.get();
  // The lambda is copied into each route below, so it holds its own copy of the handler and a
  // plain pointer to Impl. Requests may be served at the same time, so a handler that changes
  // state has to do its own locking.
  auto serve = [impl, handler](const httplib::Request& req, httplib::Response& res) {
    ReceivedRequest r;
    r.method = req.method;
    r.target = req.target;
    for (const auto& [k, v] : req.headers) r.headers.emplace_back(k, v);
    r.body = req.body;
    r.remote_port = req.remote_port;
    {
      // The request is stored before the reply goes out, so a client that has its reply can
      // already find the request in requests(). The lock ends before the handler runs, which lets
      // a handler call requests() without deadlock.
      std::lock_guard lock(impl->mu);
      impl->requests.push_back(r);
    }
    Reply reply = handler(r);
    res.status = reply.status;
    for (const auto& [k, v] : reply.headers) res.set_header(k, v);
    if (!reply.body.empty()) res.set_content(reply.body, reply.content_type);
  };
  s.Get(".*", serve);
  s.Post(".*", serve);
  s.Put(".*", serve);
  s.Patch(".*", serve);
  s.Delete(".*", serve);
  s.Options(".*", serve);
  int port = s.bind_to_any_port("127.0.0.1");
  if (port <= 0) throw std::runtime_error("cannot bind the loopback server");
  url_ = std::string(certificate ? "https" : "http") + "://127.0.0.1:" + std::to_string(port);
  impl_->thread = std::thread([&s] { s.listen_after_bind(); });
  while (!s.is_running()) std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

LoopbackServer::~LoopbackServer() {
  // Stopping makes listen_after_bind() return; without it the join would wait forever.
  impl_->server->stop();
  impl_->thread.join();
}

std::vector<ReceivedRequest> LoopbackServer::requests() const {
  std::lock_guard lock(impl_->mu);
  return impl_->requests;
}

// send() may take part of the data, so the loop drops what went out and sends the rest: if 4 of 10
// bytes are taken, 6 remain. MSG_NOSIGNAL turns a closed peer into an error return instead of a
// SIGPIPE that would end the test process.
bool ScriptedConnection::Send(std::string_view bytes) {
  while (!bytes.empty()) {
    ssize_t n = ::send(fd_, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    if (n <= 0) return false;
    bytes.remove_prefix(static_cast<std::size_t>(n));
  }
  return true;
}

void ScriptedConnection::Hold(std::chrono::milliseconds limit) {
  std::unique_lock lock(mu_);
  // The flag is tested under the mutex that the server's destructor holds while setting it, so a
  // notification cannot slip in between the test and the wait.
  cv_.wait_for(lock, limit, [&] { return stopping_.load(); });
}

bool ScriptedConnection::ReadRequest() {
  std::size_t body_size = 0;
  std::size_t head_end = std::string::npos;
  char buf[65536];
  while (!stopping_) {
    // `head_end` is the offset just after the blank line. For "POST / HTTP/1.1", "Content-Length:
    // 5" and the body "hello" it is 38, so reading is done at 43 bytes. Without a length header
    // the body size stays 0 and the head alone is enough.
    if (head_end != std::string::npos && request_.size() >= head_end + body_size) return true;
    pollfd p{fd_, POLLIN, 0};
    // The short timeout brings the loop back to the stop flag, so a silent client cannot hold up
    // the server's destructor.
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::recv(fd_, buf, sizeof buf, 0);
    if (n <= 0) return false;
    request_.append(buf, static_cast<std::size_t>(n));
    if (head_end == std::string::npos) {
      std::size_t pos = request_.find("\r\n\r\n");
      if (pos == std::string::npos) continue;
      head_end = pos + 4;
      std::string head = request_.substr(0, head_end);
      // Header names ignore case, so the search runs on a lowered copy; `request_` keeps the bytes
      // as received.
      for (auto& c : head) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
      std::size_t cl = head.find("\r\ncontent-length:");
      if (cl != std::string::npos) body_size = std::stoul(head.substr(cl + 17));
    }
  }
  return false;
}

ScriptedServer::ScriptedServer(Script script) : script_(std::move(script)) {
  listen_fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port, which getsockname() below writes back into `addr`.
  addr.sin_port = 0;
  socklen_t len = sizeof addr;
  if (listen_fd_ < 0 || ::bind(listen_fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listen_fd_, 16) != 0 ||
      ::getsockname(listen_fd_, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
    throw std::runtime_error("cannot bind the scripted server");
  }
  port_ = ntohs(addr.sin_port);
  acceptor_ = std::thread([this] { AcceptLoop(); });
}

ScriptedServer::~ScriptedServer() {
  {
    // The order matters: set the flag under the mutex, wake the holding scripts, join the
    // acceptor, then the workers. The acceptor is the thread that appends to `workers_`, so the
    // vector may be walked only after it has ended.
    std::lock_guard lock(mu_);
    stopping_ = true;
  }
  cv_.notify_all();
  acceptor_.join();
  for (auto& w : workers_) w.join();
  ::close(listen_fd_);
}

std::string ScriptedServer::url() const { return "http://127.0.0.1:" + std::to_string(port_); }

void ScriptedServer::AcceptLoop() {
  while (!stopping_) {
    pollfd p{listen_fd_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept(listen_fd_, nullptr, nullptr);
    if (fd < 0) continue;
    // The connection object does not own the socket, so the worker closes it after the script.
    // Workers share one `script_`, which may therefore run on several threads at once. Finished
    // threads stay in the vector until the destructor joins them.
    workers_.emplace_back([this, fd] {
      ScriptedConnection connection(fd, stopping_, mu_, cv_);
      if (connection.ReadRequest()) script_(connection);
      ::close(fd);
    });
  }
}

}  // namespace testutil
