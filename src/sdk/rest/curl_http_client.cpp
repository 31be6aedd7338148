#include "sdk/rest/curl_http_client.h"

#include <arpa/inet.h>
#include <netinet/in.h>

#include <cstdlib>
#include <optional>
#include <string_view>

#include "sdk/rest/curl_library.h"
#include "sdk/rest/url.h"

namespace sdk::rest {
namespace {

using Clock = std::chrono::steady_clock;

// State shared with the libcurl callbacks during one exchange.
struct Transfer {
  const CurlLibrary* lib = nullptr;
  CURL* handle = nullptr;
  HttpResponse response;
  std::size_t max_body = 0;
  bool too_large = false;
  std::chrono::milliseconds header_timeout{0};
  bool header_seen = false;
  bool header_timed_out = false;
  std::optional<Clock::time_point> sent_at;
  std::chrono::milliseconds stall_timeout{0};
  bool stalled = false;
  curl_off_t uploaded = 0;
  std::optional<Clock::time_point> last_activity;  // set once connected
};

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() &&
         (s.back() == ' ' || s.back() == '\t' || s.back() == '\r' || s.back() == '\n')) {
    s.remove_suffix(1);
  }
  return s;
}

size_t OnBody(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  if (t->response.body.size() + n > t->max_body) {
    t->too_large = true;
    return 0;  // stops the transfer
  }
  if (t->response.body.empty()) {
    // Size the buffer once from the announced length instead of growing it by doubling; the
    // announcement is only a hint, so a large one is not trusted.
    curl_off_t announced = -1;
    t->lib->easy_getinfo(t->handle, CURLINFO_CONTENT_LENGTH_DOWNLOAD_T, &announced);
    constexpr curl_off_t kMaxHint = 64 << 20;
    if (announced > 0 && announced <= kMaxHint &&
        static_cast<std::size_t>(announced) <= t->max_body) {
      t->response.body.reserve(static_cast<std::size_t>(announced));
    }
  }
  t->response.body.append(data, n);
  t->last_activity = Clock::now();
  return n;
}

size_t OnHeader(char* data, size_t size, size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  size_t n = size * count;
  t->header_seen = true;
  t->last_activity = Clock::now();
  std::string_view line = Trim(std::string_view(data, n));
  if (line.starts_with("HTTP/")) {
    // A new status line: an interim reply (100 Continue) or a redirect starts over.
    t->response.header = Header();
    t->response.status_text.clear();
    std::size_t sp = line.find(' ');
    if (sp != std::string_view::npos) {
      std::string_view rest = line.substr(sp + 1);
      std::size_t sp2 = rest.find(' ');
      if (sp2 != std::string_view::npos)
        t->response.status_text = std::string(Trim(rest.substr(sp2 + 1)));
    }
    return n;
  }
  std::size_t colon = line.find(':');
  if (colon == std::string_view::npos || colon == 0) return n;
  t->response.header.Add(Trim(line.substr(0, colon)), std::string(Trim(line.substr(colon + 1))));
  return n;
}

// Enforces the response-header time-out, which counts from the request being fully sent, and
// the stall time-out, which counts from the last byte that moved once the connection is up.
// libcurl calls this at least once a second, also while nothing arrives.
int OnProgress(void* user, curl_off_t, curl_off_t, curl_off_t upload_total, curl_off_t upload_now) {
  auto* t = static_cast<Transfer*>(user);
  Clock::time_point now = Clock::now();
  if (!t->last_activity || !t->sent_at) {
    curl_off_t pretransfer = 0;
    t->lib->easy_getinfo(t->handle, CURLINFO_PRETRANSFER_TIME_T, &pretransfer);
    if (pretransfer > 0) {
      if (!t->last_activity) t->last_activity = now;
      if (!t->sent_at && upload_now >= upload_total) t->sent_at = now;
    }
  }
  if (upload_now != t->uploaded) {
    t->uploaded = upload_now;
    t->last_activity = now;
  }
  if (t->header_timeout.count() > 0 && !t->header_seen && t->sent_at &&
      now - *t->sent_at > t->header_timeout) {
    t->header_timed_out = true;
    return 1;  // aborts the transfer
  }
  if (t->stall_timeout.count() > 0 && t->last_activity &&
      now - *t->last_activity > t->stall_timeout) {
    t->stalled = true;
    return 1;
  }
  return 0;
}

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

std::string EnvValue(const char* name) {
  const char* v = std::getenv(name);
  return v ? std::string(v) : std::string();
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

// Owns a header list for one exchange.
class HeaderList {
 public:
  explicit HeaderList(const CurlLibrary* lib) : lib_(lib) {}
  ~HeaderList() {
    if (list_) lib_->slist_free_all(list_);
  }
  HeaderList(const HeaderList&) = delete;
  HeaderList& operator=(const HeaderList&) = delete;
  bool Append(const std::string& line) {
    curl_slist* next = lib_->slist_append(list_, line.c_str());
    if (next == nullptr) return false;
    list_ = next;
    return true;
  }
  curl_slist* get() const { return list_; }

 private:
  const CurlLibrary* lib_;
  curl_slist* list_ = nullptr;
};

}  // namespace

CurlHttpClient::CurlHttpClient(CurlHttpClientOptions options) : options_(std::move(options)) {}

CurlHttpClient::~CurlHttpClient() {
  if (handle_ != nullptr) lib_->easy_cleanup(handle_);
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

  HeaderList headers(lib);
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

  std::lock_guard lock(mu_);
  if (handle_ == nullptr) {
    handle_ = lib->easy_init();
    if (handle_ == nullptr) return fail("cannot create a libcurl handle");
    lib_ = lib;
  }
  CURL* h = handle_;
  // Options are set afresh for every exchange; the connection cache survives resets.

  Transfer t;
  t.lib = lib;
  t.handle = h;
  t.max_body = options_.max_body_size;
  t.header_timeout = options_.response_header_timeout;
  t.stall_timeout = options_.stall_timeout;
  char error_buffer[CURL_ERROR_SIZE] = {0};
  // The handle must not keep pointers to this exchange's buffers once it is over.
  struct ResetAtEnd {
    const CurlLibrary* lib;
    CURL* handle;
    ~ResetAtEnd() { lib->easy_reset(handle); }
  } reset_at_end{lib, h};

  CURLcode rc = CURLE_OK;
  auto set = [&](CURLoption option, auto value) {
    if (rc == CURLE_OK) rc = lib->easy_setopt(h, option, value);
  };
  set(CURLOPT_URL, request.url.c_str());
  set(CURLOPT_PROTOCOLS_STR, "http,https");
  set(CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  set(CURLOPT_FOLLOWLOCATION, 1L);
  set(CURLOPT_MAXREDIRS, 10L);
  set(CURLOPT_NOSIGNAL, 1L);
  set(CURLOPT_ERRORBUFFER, error_buffer);
  set(CURLOPT_HTTPHEADER, headers.get());
  set(CURLOPT_SUPPRESS_CONNECT_HEADERS, 1L);
  set(CURLOPT_WRITEFUNCTION, &OnBody);
  set(CURLOPT_WRITEDATA, static_cast<void*>(&t));
  set(CURLOPT_HEADERFUNCTION, &OnHeader);
  set(CURLOPT_HEADERDATA, static_cast<void*>(&t));
  set(CURLOPT_XFERINFOFUNCTION, &OnProgress);
  set(CURLOPT_XFERINFODATA, static_cast<void*>(&t));
  set(CURLOPT_NOPROGRESS, 0L);
  if (decode_gzip) set(CURLOPT_ACCEPT_ENCODING, "gzip");

  const std::string& method = request.method.empty() ? std::string("GET") : request.method;
  if (method == "HEAD") {
    set(CURLOPT_NOBODY, 1L);
  } else if (!request.body.empty() || method == "POST" || method == "PUT" || method == "PATCH") {
    set(CURLOPT_POSTFIELDS, request.body.data());
    set(CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body.size()));
    if (method != "POST") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  } else {
    set(CURLOPT_HTTPGET, 1L);
    if (method != "GET") set(CURLOPT_CUSTOMREQUEST, method.c_str());
  }

  const CurlHttpClientOptions& o = options_;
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
  set(CURLOPT_MAXCONNECTS, o.max_idle_connections);
  if (!o.ca_bundle.empty()) set(CURLOPT_CAINFO, o.ca_bundle.c_str());

  // Proxies: libcurl reads http_proxy, https_proxy, HTTPS_PROXY, ALL_PROXY and NO_PROXY itself;
  // the upper-case HTTP_PROXY is honoured here, and loopback hosts are always reached directly.
  std::string http_proxy;
  if (IsLoopback(url->Hostname())) {
    set(CURLOPT_PROXY, "");
  } else if (url->scheme == "http" && EnvValue("http_proxy").empty()) {
    http_proxy = EnvValue("HTTP_PROXY");
    if (!http_proxy.empty()) set(CURLOPT_PROXY, http_proxy.c_str());
  }
  if (rc != CURLE_OK) {
    return fail(std::string("cannot set up the request: ") + lib->easy_strerror(rc));
  }

  rc = lib->easy_perform(h);
  if (rc != CURLE_OK) {
    if (t.too_large) return fail("response body too large");
    if (t.header_timed_out) return fail("timeout awaiting response headers");
    if (t.stalled) {
      return fail("transfer stalled: nothing received for " +
                  std::to_string(options_.stall_timeout.count()) + " ms");
    }
    std::string reason = lib->easy_strerror(rc);
    std::string_view detail = Trim(error_buffer);
    if (detail.ends_with(": " + reason)) detail.remove_suffix(reason.size() + 2);
    if (!detail.empty() && detail != reason) reason += ": " + std::string(detail);
    return fail(reason);
  }

  long code = 0;
  lib->easy_getinfo(h, CURLINFO_RESPONSE_CODE, &code);
  long version = 0;
  lib->easy_getinfo(h, CURLINFO_HTTP_VERSION, &version);
  HttpResponse response = std::move(t.response);
  response.status_code = static_cast<int>(code);
  if (response.status_text.empty()) {
    response.status_text = std::string(StatusText(response.status_code));
  }
  switch (version) {
    case CURL_HTTP_VERSION_1_0:
      response.protocol = "HTTP/1.0";
      break;
    case CURL_HTTP_VERSION_2_0:
      response.protocol = "HTTP/2.0";
      break;
    case CURL_HTTP_VERSION_3:
      response.protocol = "HTTP/3.0";
      break;
    default:
      response.protocol = "HTTP/1.1";
  }
  // The body was decoded here, so its encoding and length no longer describe it.
  if (decode_gzip && response.header.Get("Content-Encoding") == "gzip") {
    response.header.Del("Content-Encoding");
    response.header.Del("Content-Length");
  }
  return response;
}

CurlHttpClient& DefaultHTTPClient() {
  static CurlHttpClient client;
  return client;
}

}  // namespace sdk::rest
