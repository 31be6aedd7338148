/*
 * Answers the control requests that steer a running sandbox. HandleControl first turns away peers
 * outside loopback, then picks the endpoint by path and checks the method. Fault rules are parsed
 * from the body and handed to the Server, which holds the rules and the recorded requests; nothing
 * is kept here. The request log is turned into JSON with credential values masked before it
 * leaves.
 */
#include "sandbox/control.h"

#include <nlohmann/json.hpp>

#include "base/strings.h"
#include "sandbox/server.h"

namespace sandbox {
namespace {

// Compares address text, not parsed addresses. The "::ffff:127." form is how an IPv6 socket
// reports an IPv4 loopback peer.
bool IsLoopback(std::string_view address) {
  return address.starts_with("127.") || address == "::1" || address.starts_with("::ffff:127.");
}

// Header names are case-insensitive, hence the lowering. Matching by substring also catches custom
// names: "X-Auth-Token" is masked because it contains "token".
bool IsCredentialHeader(std::string_view name) {
  const std::string lower = base::AsciiLower(name);
  if (lower == "authorization" || lower == "proxy-authorization" || lower == "cookie") return true;
  for (std::string_view part : {"token", "secret", "password", "api-key", "apikey"}) {
    if (lower.find(part) != std::string::npos) return true;
  }
  return false;
}

// The entries the HTTP library adds to a request's headers: no client sent them.
bool IsListenerEntry(std::string_view name) {
  return name == "REMOTE_ADDR" || name == "REMOTE_PORT" || name == "LOCAL_ADDR" ||
         name == "LOCAL_PORT";
}

nlohmann::ordered_json RequestLog(const std::vector<RecordedRequest>& log) {
  nlohmann::ordered_json out = nlohmann::ordered_json::array();
  for (const RecordedRequest& request : log) {
    nlohmann::ordered_json headers = nlohmann::ordered_json::object();
    for (const auto& [name, value] : request.headers) {
      if (IsListenerEntry(name)) continue;
      // Masking happens before values are joined, so a credential header sent twice shows as "***,
      // ***". Of the body, only the size is reported.
      const std::string shown = IsCredentialHeader(name) ? "***" : value;
      // The headers are sorted by name: a repeated one joins the values, as HTTP reads them.
      auto it = headers.find(name);
      if (it == headers.end()) {
        headers[name] = shown;
      } else {
        *it = it->get<std::string>() + ", " + shown;
      }
    }
    out.push_back({{"method", request.method},
                   {"path", request.path},
                   {"query", request.query},
                   {"headers", std::move(headers)},
                   {"body_size", request.body.size()}});
  }
  return out;
}

// Requests may carry any bytes (a header, a path): what is not UTF-8 is shown as U+FFFD rather
// than failing the whole answer.
Reply JSON(int status, const nlohmann::ordered_json& body) {
  return Reply{status, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace)};
}

// A rule in the body of a POST: the compact text form, or the JSON form when it starts with "{".
base::Result<FaultRule> ParseRule(std::string_view body) {
  std::string_view text = base::TrimSpace(body);
  if (!text.starts_with("{")) return ParseFaultRule(text);
  // The last argument turns exceptions off: bad JSON yields a discarded value, which becomes an
  // error result below.
  nlohmann::json object = nlohmann::json::parse(text, nullptr, false);
  if (object.is_discarded()) return base::Fail("bad fault rule: the body is not valid JSON");
  return FaultRuleFromJSON(object);
}

Reply AddFault(Server& server, std::string_view body) {
  auto rule = ParseRule(body);
  if (!rule) return MessageReply(400, rule.error().message());
  // The reply is built before the rule is moved into the server, since the moved-from rule could
  // no longer be printed.
  Reply reply = JSON(201, rule->ToJSON());
  server.AddFault(std::move(*rule));
  return reply;
}

Reply Faults(Server& server, const ControlRequest& request) {
  if (request.method == "GET") {
    nlohmann::ordered_json rules = nlohmann::ordered_json::array();
    for (const FaultRule& rule : server.Faults()) rules.push_back(rule.ToJSON());
    return JSON(200, rules);
  }
  if (request.method == "POST") return AddFault(server, request.body);
  if (request.method == "DELETE") {
    server.ClearFaults();
    return Reply{204, ""};
  }
  return MessageReply(
      405, request.method + " " + request.path + " is not allowed (use GET, POST or DELETE)");
}

}  // namespace

// The slash in the prefix keeps similar names out: "/sandbox/faults" matches, "/sandboxes" does
// not.
bool IsControlPath(std::string_view path) {
  return path == "/sandbox" || path.starts_with("/sandbox/");
}

Reply HandleControl(Server& server, const ControlRequest& request) {
  // This check precedes all routing, so a remote peer gets 403 for every path and cannot tell
  // which endpoints exist.
  if (!IsLoopback(request.remote_addr)) {
    return MessageReply(403, "the control API answers loopback clients only");
  }
  if (request.path == "/sandbox/faults") return Faults(server, request);
  const bool reset = request.path == "/sandbox/reset";
  if (reset || request.path == "/sandbox/requests") {
    // Each of these two endpoints has a single method; any other gets 405 before the log is read
    // or the state reset.
    const char* allowed = reset ? "POST" : "GET";
    if (request.method != allowed) {
      return MessageReply(
          405, request.method + " " + request.path + " is not allowed (use " + allowed + ")");
    }
    if (!reset) return JSON(200, RequestLog(server.Requests()));
    server.Reset();
    return Reply{204, ""};
  }
  return MessageReply(404, "no control endpoint " + request.method + " " + request.path);
}

}  // namespace sandbox
