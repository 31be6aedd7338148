#include "sandbox/server.h"

#include <httplib.h>

#include <chrono>
#include <ctime>
#include <mutex>
#include <thread>

#include "sandbox/certificates.h"
#include "sandbox/exchange.h"
#include "sandbox/router.h"
#include "sandbox/token.h"

namespace sandbox {

struct Server::Impl {
  explicit Impl(const Certificate* certificate)
      : owned(certificate != nullptr ? std::make_unique<httplib::SSLServer>(
                                           certificate->certificate(), certificate->key())
                                     : std::make_unique<httplib::Server>()),
        http(*owned),
        scheme(certificate != nullptr ? "https" : "http") {
    // TLS sends a reply as several small records; with Nagle's algorithm each one after the
    // first waits for the client's delayed acknowledgement (some 40 ms a request).
    if (certificate != nullptr) http.set_tcp_nodelay(true);
  }

  mutable std::mutex mu;
  DataSet data;
  std::vector<RecordedRequest> log;
  std::function<void(const DataSet&)> listener;
  std::unique_ptr<httplib::Server> owned;  // an httplib::SSLServer when serving HTTPS
  httplib::Server& http;
  std::string scheme;
  std::thread thread;
  int port = 0;

  std::string BaseURL() const { return scheme + "://127.0.0.1:" + std::to_string(port); }
  void Serve(const httplib::Request& req, httplib::Response& res);
};

void Server::Impl::Serve(const httplib::Request& req, httplib::Response& res) {
  std::size_t question = req.target.find('?');
  Request request;
  request.method = req.method;
  request.path = req.path;
  request.raw_query = question == std::string::npos ? "" : req.target.substr(question + 1);
  request.query = ParseQuery(request.raw_query);
  for (const auto& [name, value] : req.headers) request.headers.emplace_back(name, value);
  request.body = req.body;

  Reply reply;
  {
    std::lock_guard<std::mutex> lock(mu);
    log.push_back(RecordedRequest{req.method, req.target.substr(0, question), request.raw_query,
                                  request.headers, req.body});
    Exchange ex{request, data, static_cast<int64_t>(std::time(nullptr)), BaseURL(), {}, false};
    try {
      reply = Route(ex);
    } catch (const std::exception& e) {
      reply = MessageReply(500, std::string("internal error: ") + e.what());
    }
    if (ex.changed && listener) listener(data);
  }
  res.status = reply.status;
  res.set_content(reply.body, reply.content_type.c_str());
}

std::string RecordedRequest::Header(std::string_view name) const {
  Request request;
  request.headers = headers;
  return request.Header(name);
}

Server::Server(DataSet data, const Certificate* certificate)
    : impl_(std::make_unique<Impl>(certificate)) {
  impl_->data = std::move(data);
  auto handler = [this](const httplib::Request& req, httplib::Response& res) {
    impl_->Serve(req, res);
  };
  // A request without Content-Length or Transfer-Encoding has no body (HTTP/1.1). The library
  // refuses such a POST or PUT before its handlers run, so these are answered before routing.
  impl_->http.set_pre_routing_handler([this](const httplib::Request& req, httplib::Response& res) {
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
  }
  impl_->thread = std::thread([this] { impl_->http.listen_after_bind(); });
  for (int i = 0; i < 500 && !impl_->http.is_running(); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return bound;
}

void Server::Stop() {
  if (!impl_->thread.joinable()) return;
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

}  // namespace sandbox
