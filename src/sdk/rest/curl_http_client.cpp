#include "sdk/rest/curl_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/environment.h"
#include "sdk/rest/curl_library.h"
#include "sdk/rest/curl_transfer.h"
#include "sdk/rest/url.h"

namespace sdk::rest {
namespace {

// "GET" -> "Get": the operation word of transport errors.
std::string Operation(std::string_view method) {
  if (method.empty()) return "Get";
  std::string op(method);
  for (std::size_t i = 1; i < op.size(); ++i) {
    if (op[i] >= 'A' && op[i] <= 'Z') op[i] = static_cast<char>(op[i] - 'A' + 'a');
  }
  return op;
}

// The address for error texts, with a password replaced by "***".
std::string Redacted(const std::string& url) {
  auto u = Url::Parse(url);
  if (!u || !u->has_userinfo) return url;
  std::size_t colon = u->userinfo.find(':');
  if (colon == std::string::npos) return url;
  u->userinfo = u->userinfo.substr(0, colon) + ":***";
  return u->String();
}

bool IsLoopback(const std::string& host) {
  if (host == "localhost") return true;
  in_addr v4;
  if (inet_pton(AF_INET, host.c_str(), &v4) == 1) return (ntohl(v4.s_addr) >> 24) == 127;
  in6_addr v6;
  if (inet_pton(AF_INET6, host.c_str(), &v6) == 1) {
    if (IN6_IS_ADDR_LOOPBACK(&v6)) return true;
    return IN6_IS_ADDR_V4MAPPED(&v6) && v6.s6_addr[12] == 127;
  }
  return false;
}

// Header values may not carry control bytes other than tab: a line break would start a forged
// header line.
bool ValidHeaderValue(std::string_view v) {
  for (char c : v) {
    auto b = static_cast<unsigned char>(c);
    if ((b < 0x20 && b != '\t') || b == 0x7f) return false;
  }
  return true;
}

long Seconds(std::chrono::milliseconds d) { return static_cast<long>((d.count() + 999) / 1000); }

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : options_(std::move(options)) {}

CurlHttpClient::~CurlHttpClient() {
  if (handle_ != nullptr) lib_->easy_cleanup(handle_);
  if (multi_ != nullptr) lib_->multi_cleanup(multi_);
}

CurlHttpClientOptions CurlHttpClient::options() const {
  std::lock_guard lock(mu_);
  return options_;
}

void CurlHttpClient::set_options(CurlHttpClientOptions options) {
  std::lock_guard lock(mu_);
  options_ = std::move(options);
}

void CurlHttpClient::SetTimeLimit(std::chrono::milliseconds limit) {
  std::lock_guard lock(mu_);
  options_.time_limit = limit;
}

base::Result<HttpResponse> CurlHttpClient::Send(const HttpRequest& request) {
  auto transfer = Begin(request, true);
  if (!transfer) return base::Fail(transfer.error());
  return (*transfer)->TakeResponse();
}

base::Result<std::unique_ptr<HttpStream>> CurlHttpClient::Open(const HttpRequest& request) {
  auto transfer = Begin(request, false);
  if (!transfer) return base::Fail(transfer.error());
  return std::unique_ptr<HttpStream>(std::move(*transfer));
}

base::Result<std::unique_ptr<CurlTransfer>> CurlHttpClient::Begin(const HttpRequest& request,
                                                                  bool whole) {
  const std::string prefix = Operation(request.method) + " " + Quote(Redacted(request.url)) + ": ";
  auto fail = [&](const std::string& reason) { return base::Fail(prefix + reason); };

  auto url = Url::Parse(request.url);
  if (!url) return fail(url.error().message());
  if (url->scheme != "http" && url->scheme != "https") {
    return fail("unsupported protocol scheme " + Quote(url->scheme));
  }
  auto loaded = CurlLibrary::Get();
  if (!loaded) return fail(loaded.error().message());
  const CurlLibrary* lib = *loaded;

  CurlHeaderList headers(lib);
  for (const Header::Field& f : request.header.fields()) {
    // The transport writes these itself from the address and the body.
    if (f.name == "Host" || f.name == "Content-Length" || f.name == "Transfer-Encoding") continue;
    for (const std::string& v : f.values) {
      if (!ValidHeaderValue(v)) {
        return fail("net/http: invalid header field value for " + Quote(f.name));
      }
      if (!headers.Append(v.empty() ? f.name + ";" : f.name + ": " + v)) {
        return fail("out of memory");
      }
    }
  }
  // Keep libcurl from adding headers the caller did not ask for.
  if (!request.header.Has("Accept")) headers.Append("Accept:");
  if (!request.header.Has("Content-Type")) headers.Append("Content-Type:");
  const bool decode_gzip = !request.header.Has("Accept-Encoding") && request.method != "HEAD";

  // Held by the transfer until it is dropped: one exchange at a time on the handle.
  std::unique_lock lock(mu_);
  if (handle_ == nullptr) {
    handle_ = lib->easy_init();
    if (handle_ == nullptr) return fail("cannot create a libcurl handle");
    lib_ = lib;
  }
  if (multi_ == nullptr) {
    // Holds the connection cache, so connections are reused across exchanges.
    multi_ = lib->multi_init();
    if (multi_ == nullptr) return fail("cannot create a libcurl handle");
  }
  CURL* h = handle_;
  const CurlHttpClientOptions& o = options_;
  // Options are set afresh for every exchange; the connection cache survives resets.
  auto transfer = std::make_unique<CurlTransfer>(
      std::move(lock), lib, multi_, h, std::move(headers), prefix,
      CurlTransferLimits{o.max_body_size, o.response_header_timeout, o.stall_timeout}, decode_gzip);

  CURLcode rc = transfer->SetUp();
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = lib->easy_setopt(h, option, value);
  };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  if (decode_gzip) set(CURLOPT_ACCEPT_ENCODING, "gzip");

  const std::string& method = request.method.empty() ? std::string("GET") : request.method;
  if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
    // Copied: a stream may outlive the request it was opened with.
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    set(CURLOPT_COPYPOSTFIELDS, request.body.data());
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (method != "GET") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  if (o.connect_timeout.count() > 0) {
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connect_timeout.count()));
  }
  if (o.time_limit.count() > 0) set(CURLOPT_TIMEOUT_MS, static_cast<long>(o.time_limit.count()));
  set(CURLOPT_EXPECT_100_TIMEOUT_MS, static_cast<long>(o.expect_continue_timeout.count()));
  if (o.keep_alive.count() > 0) {
    set(CURLOPT_TCP_KEEPALIVE, 1L);
    set(CURLOPT_TCP_KEEPIDLE, Seconds(o.keep_alive));
    set(CURLOPT_TCP_KEEPINTVL, Seconds(o.keep_alive));
  }
  if (o.idle_connection_timeout.count() > 0) {
    set(CURLOPT_MAXAGE_CONN, Seconds(o.idle_connection_timeout));
  }
  if (!o.ca_bundle.empty()) set(CURLOPT_CAINFO, o.ca_bundle.c_str());

  // Proxies: libcurl reads http_proxy, https_proxy, HTTPS_PROXY, ALL_PROXY and NO_PROXY itself
  // from the process environment; the upper-case HTTP_PROXY is honoured here, from the same
  // environment, and loopback hosts are always reached directly.
  std::string http_proxy;
  const base::Environment& env = base::ProcessEnvironment();
  if (IsLoopback(url->Hostname())) {
    set(CURLOPT_PROXY, "");
  } else if (url->scheme == "http" && env.Get("http_proxy").empty()) {
    http_proxy = env.Get("HTTP_PROXY");
    if (!http_proxy.empty()) set(CURLOPT_PROXY, http_proxy.c_str());
  }
  if (rc != CURLE_OK) {
    return fail(std::string("cannot set up the request: ") + lib->easy_strerror(rc));
  }
  // The idle connections kept are a setting of the cache, which the multi handle owns.
  if (CURLMcode mc = lib->multi_setopt(multi_, CURLMOPT_MAXCONNECTS, o.max_idle_connections);
      mc != CURLM_OK) {
    return fail(std::string("cannot set up the request: ") + lib->multi_strerror(mc));
  }

  if (auto e = transfer->Start(whole); !e.ok()) return base::Fail(e);
  return transfer;
}

CurlHttpClient& DefaultHTTPClient() {
  static CurlHttpClient client;
  return client;
}

}  // namespace sdk::rest
