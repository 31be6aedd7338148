#include "sdk/rest/curl_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "base/environment.h"
#include "base/strings.h"
#include "sdk/rest/credential.h"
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

// An address for error texts, with a password replaced by "***".
std::string Redacted(Url u) {
  const std::size_t colon = u.userinfo.find(':');
  if (u.has_userinfo && colon != std::string::npos) {
    u.userinfo = u.userinfo.substr(0, colon) + ":***";
  }
  return u.String();
}

// The same for an address as given, which stays as it is when it holds no password.
std::string Redacted(const std::string& url) {
  auto u = Url::Parse(url);
  if (!u || !u->has_userinfo || u->userinfo.find(':') == std::string::npos) return url;
  return Redacted(*u);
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

// Opens a connection socket for libcurl and records it in the client's list, so idle
// connections can be checked between exchanges.
curl_socket_t OpenTrackedSocket(void* sockets, curlsocktype purpose,
                                curl_sockaddr* address) noexcept {
  const int fd = ::socket(address->family, address->socktype | SOCK_CLOEXEC, address->protocol);
  if (fd < 0 || purpose != CURLSOCKTYPE_IPCXN) return fd < 0 ? CURL_SOCKET_BAD : fd;
  try {
    static_cast<std::vector<int>*>(sockets)->push_back(fd);
  } catch (...) {
    ::close(fd);
    return CURL_SOCKET_BAD;
  }
  return fd;
}

int CloseTrackedSocket(void* sockets, curl_socket_t fd) noexcept {
  auto* list = static_cast<std::vector<int>*>(sockets);
  std::erase(*list, fd);
  return ::close(fd);
}

// Idle connections must be silent: bytes waiting on one (more body than its length announced,
// arriving late) would be read as the start of the next reply, and libcurl reuses such a
// connection. Shutting it down makes libcurl see it as dead and open a fresh one.
void ShutDownUnquietSockets(const std::vector<int>& sockets) {
  for (int fd : sockets) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 0) > 0 && p.revents != 0) ::shutdown(fd, SHUT_RDWR);
  }
}

// The redirects one exchange follows at most.
constexpr int kMaxRedirects = 10;

bool WebScheme(std::string_view scheme) { return scheme == "http" || scheme == "https"; }

// The port of an address as a number, the scheme's default when it names none.
std::string OriginPort(const Url& u) {
  const std::string& host = u.host;
  const std::size_t colon = host.rfind(':');
  const std::size_t bracket = host.rfind(']');
  std::string port;
  if (colon != std::string::npos && (bracket == std::string::npos || colon > bracket)) {
    port = host.substr(colon + 1);
  }
  if (port.empty()) return u.scheme == "https" ? "443" : "80";
  const std::size_t digit = port.find_first_not_of('0');
  return digit == std::string::npos ? "0" : port.substr(digit);
}

// Same scheme, host and port: credentials for one are good for the other.
bool SameOrigin(const Url& a, const Url& b) {
  return a.scheme == b.scheme && base::AsciiLower(a.Hostname()) == base::AsciiLower(b.Hostname()) &&
         OriginPort(a) == OriginPort(b);
}

// Headers that describe the content or the client and carry no credential: the only ones sent
// on a redirect to another origin. Anything else, credentials added later included, stays
// behind.
bool CrossOriginSafe(std::string_view canonical_name) {
  static constexpr std::string_view kSafe[] = {
      "Accept",           "Accept-Charset", "Accept-Encoding", "Accept-Language", "Cache-Control",
      "Content-Language", "Content-Type",   "Pragma",          "User-Agent"};
  for (std::string_view name : kSafe) {
    if (name == canonical_name) return true;
  }
  return false;
}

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

// One request of an exchange: where it goes and what it carries.
struct CurlHttpClient::Hop {
  std::string url;
  std::string method;
  bool with_body = false;                   // the request's body is sent
  bool cross_origin = false;                // only headers safe for another origin are sent
  std::chrono::milliseconds time_limit{0};  // what is left of the exchange's limit (zero: none)
};

base::Result<std::unique_ptr<CurlTransfer>> CurlHttpClient::Begin(const HttpRequest& request,
                                                                  bool whole) {
  const std::string prefix = Operation(request.method) + " " + Quote(Redacted(request.url)) + ": ";
  auto fail = [&](const std::string& reason) { return base::Fail(prefix + reason); };

  auto url = Url::Parse(request.url);
  if (!url) return fail(url.error().message());
  if (!WebScheme(url->scheme)) return fail("unsupported protocol scheme " + Quote(url->scheme));
  auto loaded = CurlLibrary::Get();
  if (!loaded) return fail(loaded.error().message());
  const CurlLibrary* lib = *loaded;
  for (const Header::Field& f : request.header.fields()) {
    if (f.name == "Host" || f.name == "Content-Length" || f.name == "Transfer-Encoding") continue;
    for (const std::string& v : f.values) {
      if (!ValidHeaderValue(v)) {
        return fail("net/http: invalid header field value for " + Quote(f.name));
      }
    }
  }

  const CurlHttpClientOptions o = options();
  const auto started = std::chrono::steady_clock::now();
  Hop hop;
  hop.url = request.url;
  hop.method = request.method.empty() ? std::string("GET") : request.method;
  hop.with_body = hop.method != "HEAD" && (!request.body.empty() || hop.method == "POST" ||
                                           hop.method == "PUT" || hop.method == "PATCH");
  // Redirects are followed here rather than by libcurl, which would forward every header but
  // Authorization to whatever host a reply names.
  for (int redirects = 0;; ++redirects) {
    hop.time_limit = o.time_limit;
    if (o.time_limit.count() > 0) {
      // The limit covers the whole exchange, redirects included.
      hop.time_limit = o.time_limit - std::chrono::duration_cast<std::chrono::milliseconds>(
                                          std::chrono::steady_clock::now() - started);
      if (hop.time_limit.count() <= 0) return fail("Timeout was reached");
    }
    auto transfer = SendHop(lib, request, hop, o, whole, prefix);
    if (!transfer) return base::Fail(transfer.error());
    auto target = (*transfer)->RedirectTarget();
    if (!target) return base::Fail(target.error());
    if (target->empty()) return transfer;
    if (redirects == kMaxRedirects) {
      return fail("Number of redirects hit maximum amount: Maximum (" +
                  std::to_string(kMaxRedirects) + ") redirects followed");
    }
    auto next = Url::Parse(*target);
    if (!next) return fail("cannot follow the redirect: " + next.error().message());
    if (!WebScheme(next->scheme)) {
      return fail("redirect to unsupported protocol scheme " + Quote(next->scheme));
    }
    const int status = (*transfer)->Head().status_code;
    transfer->reset();  // hands the handle and the connection back before the next request
    if (status == 303) {
      // "See other": fetch the named resource.
      if (hop.method != "HEAD") hop.method = "GET";
      hop.with_body = false;
    } else if (status == 301 || status == 302) {
      // As browsers do, a POST becomes a GET; other methods are repeated without the body.
      if (hop.method == "POST") hop.method = "GET";
      hop.with_body = false;
    }
    // 307, 308 and the rest repeat the request as it was.
    // Measured against the address the caller chose: its credentials are for that origin.
    hop.cross_origin = !SameOrigin(*url, *next);
    // A credential in the body or the query is for the caller's origin alone: such a request
    // is never repeated elsewhere, not even as a body-less GET (its address may carry a query
    // the server copied from the request).
    if (hop.cross_origin && CarriesCredential(request)) {
      Url shown = *next;
      shown.raw_query.clear();
      shown.force_query = false;
      shown.fragment.clear();
      return fail("not following the " + std::to_string(status) + " redirect to " +
                  Quote(Redacted(shown)) +
                  ": the request carries a credential, which is never sent to another origin");
    }
    hop.url = std::move(*target);
  }
}

base::Result<std::unique_ptr<CurlTransfer>> CurlHttpClient::SendHop(
    const CurlLibrary* lib, const HttpRequest& request, const Hop& hop,
    const CurlHttpClientOptions& o, bool whole, const std::string& prefix) {
  auto fail = [&](const std::string& reason) { return base::Fail(prefix + reason); };
  auto url = Url::Parse(hop.url);
  if (!url) return fail(url.error().message());

  CurlHeaderList headers(lib);
  for (const Header::Field& f : request.header.fields()) {
    // The transport writes these itself from the address and the body.
    if (f.name == "Host" || f.name == "Content-Length" || f.name == "Transfer-Encoding") continue;
    if (hop.cross_origin && !CrossOriginSafe(f.name)) continue;
    for (const std::string& v : f.values) {
      if (!headers.Append(v.empty() ? f.name + ";" : f.name + ": " + v)) {
        return fail("out of memory");
      }
    }
  }
  // Keep libcurl from adding headers the caller did not ask for.
  if (!request.header.Has("Accept")) headers.Append("Accept:");
  if (!request.header.Has("Content-Type")) headers.Append("Content-Type:");
  const bool decode_gzip = !request.header.Has("Accept-Encoding") && hop.method != "HEAD";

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
  ShutDownUnquietSockets(sockets_);
  // Options are set afresh for every exchange; the connection cache survives resets.
  auto transfer = std::make_unique<CurlTransfer>(
      std::move(lock), lib, multi_, h, std::move(headers), prefix,
      CurlTransferLimits{o.max_body_size, o.response_header_timeout, o.stall_timeout}, decode_gzip);

  CURLcode rc = transfer->SetUp();
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = lib->easy_setopt(h, option, value);
  };
  set(CURLOPT_URL, hop.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are left to Begin; libcurl only reports where a reply points.
  set(CURLOPT_FOLLOWLOCATION, 0L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  // A connection keeps the close callback it was opened with, so every tracked socket leaves
  // the list when libcurl closes it, whenever that is.
  set(CURLOPT_OPENSOCKETFUNCTION, &OpenTrackedSocket);
  set(CURLOPT_OPENSOCKETDATA, static_cast<void*>(&sockets_));
  set(CURLOPT_CLOSESOCKETFUNCTION, &CloseTrackedSocket);
  set(CURLOPT_CLOSESOCKETDATA, static_cast<void*>(&sockets_));
  if (decode_gzip) set(CURLOPT_ACCEPT_ENCODING, "gzip");

  const std::string& method = hop.method;
  if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (hop.with_body || method == "PUT" || method == "PATCH") {
    // A PUT or PATCH repeated without its body still says so (an empty body), so the server
    // need not wait for one.
    const std::string& body = hop.with_body ? request.body : std::string();
    // Copied: a stream may outlive the request it was opened with.
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    set(CURLOPT_COPYPOSTFIELDS, body.data());
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (method != "GET") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  if (o.connect_timeout.count() > 0) {
    set(CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(o.connect_timeout.count()));
  }
  if (hop.time_limit.count() > 0) {
    set(CURLOPT_TIMEOUT_MS, static_cast<long>(hop.time_limit.count()));
  }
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
  if (!o.ca_directory.empty()) set(CURLOPT_CAPATH, o.ca_directory.c_str());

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

void TrustEnvironmentCAs(const base::Environment& env, CurlHttpClientOptions& options) {
  if (std::string file = env.Get(kCertFileVariable); !file.empty()) options.ca_bundle = file;
  if (std::string dir = env.Get(kCertDirVariable); !dir.empty()) options.ca_directory = dir;
}

CurlHttpClient& DefaultHTTPClient() {
  static CurlHttpClient client([] {
    CurlHttpClientOptions options;
    TrustEnvironmentCAs(base::ProcessEnvironment(), options);
    return options;
  }());
  return client;
}

}  // namespace sdk::rest
