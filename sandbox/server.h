#pragma once
// The sandbox: one HTTP or HTTPS listener on 127.0.0.1 serving the four stand-in services (catalog
// management, global catalog, IAM, plug-in repository) from an in-memory data set, with a log
// of every request it received. Thread-safe: requests are served on the listener's threads
// while tests read the log and the data. Fault rules and a latency slow down or break chosen
// replies; the control API under "/sandbox/" (sandbox/control.h) sets them over HTTP.

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "base/error.h"
#include "sandbox/data_set.h"
#include "sandbox/faults.h"

namespace sandbox {

/// One request as the sandbox received it.
struct RecordedRequest {
  std::string method;
  std::string path;                                          ///< as sent, not decoded
  std::string query;                                         ///< raw query, without "?"
  std::vector<std::pair<std::string, std::string>> headers;  ///< sorted by name
  std::string body;

  /// The first header of that name (letter case ignored); "" when absent.
  std::string Header(std::string_view name) const;
};

class Certificate;

/// The stand-in services on one loopback listener.
class Server {
 public:
  /// A server over `data`, not yet listening; with `certificate` (one for 127.0.0.1, needed
  /// only during the construction) it serves HTTPS showing that certificate, else plain HTTP.
  explicit Server(DataSet data, const Certificate* certificate = nullptr);
  /// Stops the listener if it runs.
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  /// Starts listening on 127.0.0.1:`port` (0: an ephemeral port); returns the port.
  base::Result<int> Start(int port = 0);
  /// Stops listening and waits for the listener thread. Safe to call twice.
  void Stop();
  /// The port listened on (0 before Start).
  int port() const;
  /// "http://127.0.0.1:<port>" ("https://..." when serving HTTPS), the base address of every
  /// service.
  std::string BaseURL() const;

  /// A new access token for the data set's user, valid for `ttl_seconds` from now (negative:
  /// already expired).
  std::string IssueToken(int64_t ttl_seconds) const;
  /// The refresh token the IAM stand-in accepts.
  std::string RefreshToken() const;

  /// A copy of the data set as it stands.
  DataSet Data() const;
  /// Changes the data set under the server's lock (for tests and tools).
  void Update(const std::function<void(DataSet&)>& change);
  /// Called, under the server's lock, with the data set after every request that changed it.
  void OnChange(std::function<void(const DataSet&)> listener);

  /// Every request received so far, oldest first.
  std::vector<RecordedRequest> Requests() const;
  /// Forgets the received requests.
  void ClearRequests();

  /// Adds a fault rule, tried after the rules added before it.
  void AddFault(FaultRule rule);
  /// Removes every fault rule.
  void ClearFaults();
  /// The fault rules in the order they are tried, with the uses they have left.
  std::vector<FaultRule> Faults() const;
  /// Waits `latency` before every service reply (never before the control API's); 0: none.
  void SetLatency(std::chrono::milliseconds latency);
  /// Puts the data set back to what it was at Start (and tells the change listener), and
  /// forgets the fault rules and the received requests. The latency stays.
  void Reset();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace sandbox
