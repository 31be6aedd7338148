#pragma once
// The HttpClient over libcurl: TLS with certificate checks, proxies from the environment,
// per-phase time-outs, connection reuse, and a cap on the size of a reply body; replies are read
// whole or streamed as they arrive.

#include <chrono>
#include <cstddef>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/error.h"
#include "sdk/rest/http.h"

namespace sdk::rest {

struct CurlLibrary;
class CurlTransfer;

/// The largest reply body a client reads; a larger one is the error "response body too large".
inline constexpr std::size_t kMaxResponseBodySize = std::size_t{256} << 20;

/// Settings of a CurlHttpClient. A zero duration switches that limit off.
struct CurlHttpClientOptions {
  /// Time to open the TCP connection and complete the TLS handshake.
  std::chrono::milliseconds connect_timeout{std::chrono::seconds(30)};
  /// Time from the request being sent to the first byte of the reply's headers.
  std::chrono::milliseconds response_header_timeout{0};
  /// Time to wait for "100 Continue" before sending a body anyway.
  std::chrono::milliseconds expect_continue_timeout{std::chrono::seconds(1)};
  /// TCP keep-alive probe period.
  std::chrono::milliseconds keep_alive{std::chrono::seconds(30)};
  /// An idle connection older than this is not reused.
  std::chrono::milliseconds idle_connection_timeout{std::chrono::seconds(90)};
  /// A transfer that receives nothing for this long fails, so a silent server cannot hang us.
  std::chrono::milliseconds stall_timeout{std::chrono::seconds(30)};
  /// Overall limit of one exchange, redirects included.
  std::chrono::milliseconds time_limit{0};
  /// How many idle connections the cache keeps for reuse; beyond that the oldest is closed.
  long max_idle_connections = 100;
  /// File of trusted CA certificates in PEM form; empty uses the system's. Certificates are
  /// always verified: a file that cannot be read fails every TLS request.
  std::string ca_bundle;
  /// Directory of trusted CA certificates under their hash names (as c_rehash names them),
  /// or several joined by ":"; empty uses the system's.
  std::string ca_directory;
  /// A longer reply body is the error "response body too large".
  std::size_t max_body_size = kMaxResponseBodySize;
};

/// The variables that name the certificate authorities to trust, as OpenSSL and the programs
/// built on it read them: a PEM file, and directories of certificates under their hash names.
inline constexpr char kCertFileVariable[] = "SSL_CERT_FILE";
inline constexpr char kCertDirVariable[] = "SSL_CERT_DIR";

/// Makes `options` trust the certificate authorities `env` names: SSL_CERT_FILE, when set and
/// not empty, takes the place of the system's CA file, and SSL_CERT_DIR that of its CA
/// directory, as OpenSSL does. A value that names nothing usable turns no check off: the
/// certificates it should have vouched for are refused.
void TrustEnvironmentCAs(const base::Environment& env, CurlHttpClientOptions& options);

/// Sends requests with libcurl, keeping one connection cache for the client's lifetime.
/// Transport errors read like `Get "https://host/path": Couldn't connect to server`.
class CurlHttpClient : public HttpClient {
 public:
  /// A client with these settings; libcurl is loaded on the first request.
  explicit CurlHttpClient(CurlHttpClientOptions options = {});
  ~CurlHttpClient() override;
  CurlHttpClient(const CurlHttpClient&) = delete;
  CurlHttpClient& operator=(const CurlHttpClient&) = delete;

  /// The current settings.
  CurlHttpClientOptions options() const;
  /// Sets the overall limit of one exchange (zero: none).
  void SetTimeLimit(std::chrono::milliseconds limit);

  /// Sends the request, following up to 10 redirects, and reads the whole reply. A redirect to
  /// another origin (scheme, host or port) carries only headers that describe the content or
  /// the client (Accept*, Content-Type, User-Agent and the like): credentials stay behind. A
  /// request that carries a credential in its body or query (CarriesCredential) never follows
  /// such a redirect: it is an error naming the redirect, and nothing is sent there.
  base::Result<HttpResponse> Send(const HttpRequest& request) override;
  /// Sends the request like Send and returns once the reply's head and the first piece of its
  /// body are there; the rest of the body is received as it is read, under the same limits.
  /// The client is busy until the stream is dropped, and must outlive it.
  base::Result<std::unique_ptr<HttpStream>> Open(const HttpRequest& request) override;

 private:
  struct Hop;
  // Starts an exchange, following redirects; with `whole` it returns once the whole reply is
  // read.
  base::Result<std::unique_ptr<CurlTransfer>> Begin(const HttpRequest& request, bool whole);
  // Sends one request of an exchange (the first or one a redirect asked for).
  base::Result<std::unique_ptr<CurlTransfer>> SendHop(const CurlLibrary* lib,
                                                      const HttpRequest& request, const Hop& hop,
                                                      const CurlHttpClientOptions& o, bool whole,
                                                      const std::string& prefix);

  mutable std::mutex mu_;
  CurlHttpClientOptions options_;
  const CurlLibrary* lib_ = nullptr;  // set with the handle
  void* handle_ = nullptr;  // the libcurl easy handle: made on the first request, then reused
  void* multi_ = nullptr;   // the libcurl multi handle that runs it and caches its connections
  // The connection sockets libcurl opened for this client and has not closed yet. Touched only
  // with mu_ held: by the socket callbacks during an exchange, and between exchanges.
  std::vector<int> sockets_;
};

/// The process-wide default client: no overall time limit until one is set, and trust in the
/// certificate authorities the process environment names (TrustEnvironmentCAs).
CurlHttpClient& DefaultHTTPClient();

}  // namespace sdk::rest
