#include "sandbox/server.h"

#include <httplib.h>

#include <chrono>
#include <condition_variable>
#include <ctime>
#include <mutex>
#include <thread>

#include "sandbox/certificates.h"
#include "sandbox/control.h"
#include "sandbox/exchange.h"
#include "sandbox/router.h"
#include "sandbox/token.h"

namespace sandbox {

struct Server::Impl {
  Impl(Server& server, const Certificate* certificate)
      : owner(server),
        owned(certificate != nullptr ? std::make_unique<httplib::SSLServer>(
                                           certificate->certificate(), certificate->key())
                                     : std::make_unique<httplib::Server>()),
        http(*owned),
        scheme(certificate != nullptr ? "https" : "http") {
    // A reply goes out in several pieces (TLS records, or head and body); with Nagle's
    // algorithm each one after the first waits for the client's delayed acknowledgement (some
    // 40 ms a request).
    http.set_tcp_nodelay(true);
  }

  Server& owner;
  // Guards data, initial, log, faults, latency, stopping, listener and port, which httplib's
  // worker threads share with the callers' threads. It is not recursive, so code that holds it,
  // the listener included, must not call a Server method that locks.
  mutable std::mutex mu;
  DataSet data;
  DataSet initial;  // the data set at Start, for Reset
  std::vector<RecordedRequest> log;
  FaultList faults;
  std::chrono::milliseconds latency{0};
  bool stopping = false;
  std::condition_variable stopped;  // wakes delays and trickles when the server stops
  std::function<void(const DataSet&)> listener;
  // Has to stay declared before http, which is bound to *owned in the initialiser list: members
  // are initialised in declaration order.
  std::unique_ptr<httplib::Server> owned;  // an httplib::SSLServer when serving HTTPS
  httplib::Server& http;
  std::string scheme;
  std::thread thread;
  int port = 0;

  // Takes no lock itself; Serve and Server::BaseURL call it with mu held.
  std::string BaseURL() const { return scheme + "://127.0.0.1:" + std::to_string(port); }
  void Serve(const httplib::Request& req, httplib::Response& res);
  // Sends `reply` as `fault` says: with Retry-After, cut off, trickling or whole.
  void Deliver(const FaultAction& fault, Reply reply, httplib::Response& res);
  // Waits `wait`; false when the server stopped meanwhile.
  bool Pause(std::chrono::milliseconds wait);
};

namespace {

// The reply of a rule's status: a message as the services send, none where HTTP allows none.
Reply StatusFault(const FaultAction& fault) {
  if (fault.status < 200 || fault.status == 204 || fault.status == 304) {
    return Reply{fault.status, ""};
  }
  return MessageReply(fault.status,
                      "fault injected by the sandbox: status " + std::to_string(fault.status));
}

}  // namespace

void Server::Impl::Serve(const httplib::Request& req, httplib::Response& res) {
  // Control requests are neither logged nor subject to faults or latency. They are handled without
  // mu, because the owner's public methods lock it themselves.
  if (IsControlPath(req.path)) {
    Reply reply = HandleControl(owner, {req.method, req.path, req.body, req.remote_addr});
    res.status = reply.status;
    if (!reply.body.empty()) res.set_content(reply.body, reply.content_type.c_str());
    return;
  }
  std::size_t question = req.target.find('?');
  Request request;
  request.method = req.method;
  request.path = req.path;
  request.raw_query = question == std::string::npos ? "" : req.target.substr(question + 1);
  request.query = ParseQuery(request.raw_query);
  for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
  request.body = req.body;

  Reply reply;
  std::optional<FaultAction> fault;
  std::chrono::milliseconds wait{0};
  {
    std::lock_guard<std::mutex> lock(mu);
    log.push_back(RecordedRequest{req.method, req.target.substr(0, question), request.raw_query,
                                  request.headers, req.body});
    if (!faults.empty()) fault = faults.Take(req.method, log.back().path);
    // Delays add up: a latency of 50 ms and a rule's 200 ms make 250 ms. The sum is taken under
    // the lock but waited out after it, so a slow reply does not hold up other requests.
    wait = fault ? latency + fault->delay : latency;
    Exchange ex{request, data, static_cast<int64_t>(std::time(nullptr)), BaseURL(), {}, false};
    try {
      // A fault status of 0 leaves the reply to Route; any other status skips Route, so the
      // request does not touch the data.
      reply = fault && fault->status != 0 ? StatusFault(*fault) : Route(ex);
    } catch (const std::exception& e) {
      reply = MessageReply(500, std::string("internal error: ") + e.what());
    }
    if (ex.changed && listener) listener(data);
  }
  // The request is logged and its changes are made by now, so a client that gives up during the
  // wait has still had its effect. A stop ends the wait early with a bare 503.
  if (wait.count() > 0 && !Pause(wait)) {
    res.status = 503;
    return;
  }
  res.status = reply.status;
  if (fault) {
    Deliver(*fault, std::move(reply), res);
    return;
  }
  res.set_content(reply.body, reply.content_type.c_str());
}

void Server::Impl::Deliver(const FaultAction& fault, Reply reply, httplib::Response& res) {
  if (fault.retry_after) res.set_header("Retry-After", std::to_string(*fault.retry_after));
  // Shared, because httplib calls a content provider after this function has returned; each
  // lambda's copy keeps the body alive. A cut at or beyond the body's length falls through to the
  // cases below.
  auto body = std::make_shared<const std::string>(std::move(reply.body));
  if (fault.cut && *fault.cut < body->size()) {
    // The head announces the whole body; a provider that fails closes the connection.
    const std::size_t cut = *fault.cut;
    res.set_content_provider(body->size(), reply.content_type,
                             [body, cut](std::size_t, std::size_t, httplib::DataSink& sink) {
                               if (cut > 0) sink.write(body->data(), cut);
                               return false;
                             });
  } else if (fault.trickle && !body->empty()) {
    // One piece per call; a write that fails (the client went away) or a stop ends it.
    const Trickle trickle = *fault.trickle;
    res.set_content_provider(
        body->size(), reply.content_type,
        [this, body, trickle](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
          // Ten bytes in pieces of 4 go out at offsets 0, 4 and 8 as 4, 4 and 2 bytes. The first
          // is sent at once, so there are two waits.
          if (offset > 0 && !Pause(trickle.every)) return false;
          return sink.write(body->data() + offset, std::min(length, trickle.bytes));
        });
  } else if (!body->empty()) {
    res.set_content(*body, reply.content_type.c_str());
  }
}

bool Server::Impl::Pause(std::chrono::milliseconds wait) {
  std::unique_lock<std::mutex> lock(mu);
  // wait_for returns the final value of stopping: false after the full time, true when Stop woke
  // it. It releases mu while it waits.
  return !stopped.wait_for(lock, wait, [this] { return stopping; });
}

std::string RecordedRequest::Header(std::string_view name) const {
  Request request;
  request.headers = headers;
  return request.Header(name);
}

Server::Server(DataSet data, const Certificate* certificate)
    : impl_(std::make_unique<Impl>(*this, certificate)) {
  impl_->data = std::move(data);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Serve(req, res);
  };
  // A request without Content-Length or Transfer-Encoding has no body (HTTP/1.1). The library
  // refuses such a POST or PUT before its handlers run, so these are answered before routing.
  impl_->http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
    // Requests that announce a body go on to the handlers below, which run once httplib has read
    // it. The others are served here, a plain GET included, and Handled ends the routing so that
    // Serve runs once.
    if (req.has_header("Content-Length") || req.has_header("Transfer-Encoding")) {
      return httplib::Server::HandlerResponse::Unhandled;
    }
    impl_->Serve(req, res);
    return httplib::Server::HandlerResponse::Handled;
  });
  impl_->http.Get(".*", handler);
  impl_->http.Post(".*", handler);
  impl_->http.Put(".*", handler);
  impl_->http.Delete(".*", handler);
  impl_->http.Patch(".*", handler);
}

Server::~Server() { Stop(); }

base::Result<int> Server::Start(int port) {
  if (impl_->thread.joinable()) return base::Fail("the sandbox is already listening");
  if (!impl_->http.is_valid()) return base::Fail("the TLS certificate or key was refused");
  int bound = port;
  if (port == 0) {
    bound = impl_->http.bind_to_any_port("127.0.0.1");
  } else if (!impl_->http.bind_to_port("127.0.0.1", port)) {
    bound = -1;
  }
  if (bound <= 0) return base::Fail("cannot listen on 127.0.0.1:" + std::to_string(port));
  {
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->port = bound;
    // Reset returns to this copy, so changes made through Update before Start are part of it and
    // later ones are not.
    impl_->initial = impl_->data;
    impl_->stopping = false;
  }
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  // Gives the new thread up to 500 waits of 10 ms, five seconds in all, to begin listening before
  // the caller gets the port.
  for (int i = 0; i < 500 && !impl_->http.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return bound;
}

void Server::Stop() {
  if (!impl_->thread.joinable()) return;
  {
    // Set under mu so that a Pause between testing the flag and going to sleep cannot miss the
    // wake-up. The lock is dropped before the join, since requests still being finished may need
    // it.
    std::lock_guard<std::mutex> lock(impl_->mu);
    impl_->stopping = true;
  }
  impl_->stopped.notify_all();
  impl_->http.stop();
  impl_->thread.join();
}

int Server::port() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->port;
}

std::string Server::BaseURL() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->BaseURL();
}

std::string Server::IssueToken(int64_t ttl_seconds) const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return IssueAccessToken(impl_->data.User, std::time(nullptr), ttl_seconds);
}

std::string Server::RefreshToken() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->data.RefreshToken;
}

DataSet Server::Data() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->data;
}

// The listener is told after each call, whether or not the data changed, and both callbacks run
// with mu held.
void Server::Update(const std::function<void(DataSet&)>& change) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  change(impl_->data);
  if (impl_->listener) impl_->listener(impl_->data);
}

void Server::OnChange(std::function<void(const DataSet&)> listener) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->listener = std::move(listener);
}

std::vector<RecordedRequest> Server::Requests() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->log;
}

void Server::ClearRequests() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->log.clear();
}

void Server::AddFault(FaultRule rule) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->faults.Add(std::move(rule));
}

void Server::ClearFaults() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->faults.Clear();
}

std::vector<FaultRule> Server::Faults() const {
  std::lock_guard<std::mutex> lock(impl_->mu);
  return impl_->faults.rules();
}

// Counts for requests that take the lock from now on; those already waiting keep the delay they
// worked out.
void Server::SetLatency(std::chrono::milliseconds latency) {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->latency = latency;
}

// The latency and the listener survive a reset; requests see either the old state or the restored
// one, as all of it happens under one lock.
void Server::Reset() {
  std::lock_guard<std::mutex> lock(impl_->mu);
  impl_->data = impl_->initial;
  impl_->faults.Clear();
  impl_->log.clear();
  if (impl_->listener) impl_->listener(impl_->data);
}

}  // namespace sandbox
