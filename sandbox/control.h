#pragma once
// The sandbox's control API, on the services' listener under "/sandbox/": fault rules, reset and
// the request log, for scripts and CI jobs that drive the sandbox over HTTP. It needs no token,
// answers loopback clients only, and is never logged, delayed or broken by a fault.

#include <string>
#include <string_view>

#include "sandbox/exchange.h"

namespace sandbox {

class Server;

/// A request to the control API.
struct ControlRequest {
  std::string method;
  std::string path;  ///< percent-decoded
  std::string body;
  std::string remote_addr;  ///< the peer's address as the listener saw it
};

/// Whether a (decoded) path belongs to the control API: "/sandbox" and everything under it.
bool IsControlPath(std::string_view path);

/// Answers one control request, acting on `server`: GET, POST and DELETE "/sandbox/faults",
/// POST "/sandbox/reset", GET "/sandbox/requests"; 403 for a peer off the loopback, 404 and 405
/// for other paths and methods, each with {"message": ...}. The request log hides the values
/// of credential headers (sandbox/README.md).
Reply HandleControl(Server& server, const ControlRequest& request);

}  // namespace sandbox
