// The request pipeline of KintraEndpoint: token checks, the fixed headers, sending through the
// endpoint's client, tracing of request and response, and the mapping of failures to errors.

#include <chrono>
#include <string>

#include "base/timestamp.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/address.h"
#include "plugin/resources/endpoint.h"
#include "sdk/env.h"
#include "sdk/rest/dump.h"
#include "sdk/terminal/color.h"
#include "sdk/trace/logger.h"
#include "sdk/trace/sanitize.h"

namespace plugin::resources {
namespace {

// Asks the content delivery network in front of the service for its debugging headers.
constexpr char kPragma[] =
    "akamai-x-cache-on, akamai-x-cache-remote-on, akamai-x-check-cacheable, "
    "akamai-x-get-cache-key, akamai-x-get-extracted-values, akamai-x-get-nonces, "
    "akamai-x-get-ssl-client-session-id, akamai-x-get-true-cache-key, akamai-x-serial-no, "
    "akamai-x-get-request-id, akamai-x-feo-trace";

// Both entry points call this first, since the token, address and header steps all dereference
// PluginContext. A missing context is thrown as FatalError rather than returned as a failed
// Result.
void RequireContext(const Endpoint& e) {
  if (e.PluginContext == nullptr) throw base::FatalError("endpoint without a plug-in context");
}

// Whether the trace shows the replies: describing a large reply costs time and memory, so it is
// done only for a trace that writes somewhere.
bool TraceShowsReplies(sdk::trace::Printer& trace) {
  // Goes by the printer's own type: a NullLogger gives false, any other printer true.
  return dynamic_cast<const sdk::trace::NullLogger*>(&trace) == nullptr;
}

}  // namespace

// Reads the token from PluginContext at the moment of the call, so it has to run after the
// refresh. PluginContext and Env must both be set, as they are dereferenced here.
sdk::rest::Request KintraEndpoint::newRequest(const std::string& base, const std::string& method,
                                              const std::string& path, const Headers* headers,
                                              const std::optional<std::string>& body) const {
  sdk::rest::Request request(base + path);
  request.Method(method);
  // The caller's headers go in before the fixed ones, so for a name used by both the fixed value
  // is the later Set.
  if (headers != nullptr) {
    for (const auto& [name, value] : *headers) request.Set(name, value);
  }
  request.Set("Authorization", PluginContext->IAMToken());
  request.Set("X-Auth-Refresh-Token", RefreshToken);
  request.Set("X-Auth-Resource-Account", AccountID);
  request.Set("X-Auth-Resource-Group", ResourceGroup);
  request.Set("Accept", "application/json");
  if (!sdk::EnvTrace().Get(*Env).empty()) request.Set("Pragma", kPragma);
  // Only an absent body is skipped; an empty string is still set as the body.
  if (body) request.Body(*body);
  return request;
}

base::Result<sdk::rest::HttpResponse> KintraEndpoint::makeRequestWithHeaders(
    const std::string& method, const std::string& path, const Headers* headers,
    const std::optional<std::string>& body, ResultHolder* result) {
  RequireContext(*this);
  // An empty AccessToken ends the call here, before any token is parsed or anything is sent.
  if (AccessToken.empty()) return base::Fail(errors::ErrNotLoggedIn());
  if (auto e = refreshIAMTokenIfNeeded(); !e.ok()) return base::Fail(e);
  if (auto e = refreshIAMTokenIfNeeded(); !e.ok()) return base::Fail(e);
  // Built only after the refresh, because newRequest copies the current token into the
  // Authorization header.
  sdk::rest::Request request =
      newRequest(GetKintraAPIEndpoint(*PluginContext, *Env), method, path, headers, body);
  sdk::trace::Logger().Printf("Request URL %s %s%s", method.c_str(), getBaseURL().c_str(),
                              path.c_str());
  return doRequest(request, result);
}

// Takes the same route as makeRequestWithHeaders, but with the global catalog's base address and
// without caller headers.
base::Result<sdk::rest::HttpResponse> KintraEndpoint::makeGCRequest(
    const std::string& method, const std::string& path, const std::optional<std::string>& body,
    ResultHolder* result) {
  RequireContext(*this);
  if (AccessToken.empty()) return base::Fail(errors::ErrNotLoggedIn());
  if (auto e = refreshIAMTokenIfNeeded(); !e.ok()) return base::Fail(e);
  const std::string base = GetGlobalCatalogAPIEndpoint(*PluginContext, *Env);
  sdk::rest::Request request = newRequest(base, method, path, nullptr, body);
  sdk::trace::Logger().Printf("Request URL %s %s%s", method.c_str(), base.c_str(), path.c_str());
  return doRequest(request, result);
}

// Shared last stage of both entry points: build and trace the request, send it, turn a failure or
// a status outside 2xx into an error, then trace the reply.
base::Result<sdk::rest::HttpResponse> KintraEndpoint::doRequest(const sdk::rest::Request& request,
                                                                ResultHolder* result) {
  using Clock = std::chrono::steady_clock;
  sdk::trace::Printer& trace = sdk::trace::Logger();
  // The default is stored in the member, so later requests reuse it and the Err() check below has
  // an object to ask.
  if (!Context) Context = Background();
  const Clock::time_point start = Clock::now();

  // The built form only feeds the trace; the client is given `request` itself. A request that
  // cannot be built or dumped fails here, before anything is sent.
  auto built = request.Build();
  if (!built) {
    trace.Printf("An error occurred while building request:\n%s\n",
                 built.error().message().c_str());
    return base::Fail(built.error());
  }
  auto dump = sdk::rest::DumpRequest(*built);
  if (!dump) {
    trace.Printf("An error occurred while dumping request:\n%s\n", dump.error().message().c_str());
    return base::Fail(dump.error());
  }
  // The dump carries the Authorization and refresh token headers, so it goes through Sanitize
  // before it is printed.
  trace.Printf("\n%s [%s]\n%s\n", sdk::terminal::HeaderColor("REQUEST:").c_str(),
               base::Timestamp::Now().RFC3339Seconds().c_str(),
               sdk::trace::Sanitize(*dump).c_str());

  const bool shown = TraceShowsReplies(trace);
  // Must come before Do, which fills the holder; Describe further down needs what was kept.
  if (shown && result != nullptr) result->KeepForTrace();
  JSONErrorHolder error_holder;  // takes JSON error replies, which are then not reported
  auto response = client().Do(request, result, &error_holder);
  if (!response) {
    trace.Printf("Raw error contents from server: %s", response.error().message().c_str());
    return base::Fail(response.error());
  }
  // Any 2xx passes, so 204 goes on while 199 and 300 fail. The exact status an operation expects
  // is checked later by CheckResponse.
  if (response->status_code < 200 || response->status_code > 299) {
    trace.Printf("Raw error contents from server: %s", sdk::rest::DumpResponse(*response).c_str());
    return base::Fail(
        sdk::rest::UnexpectedStatus(response->status_code, response->header.Get("Retry-After")));
  }

  // Taken before the reply is described, so the elapsed time covers building, dumping and the
  // exchange but not the tracing of the reply.
  const Clock::time_point end = Clock::now();
  const base::Timestamp end_stamp = base::Timestamp::Now();
  // A cancelled context turns even a 2xx reply into an error, although `result` may already have
  // been filled.
  if (auto e = Context->Err(); !e.ok()) return base::Fail(e);

  if (shown) {
    std::string body;
    // Zip content is replaced by a marker. Without a result holder the traced body stays empty.
    if (response->header.Get("Content-Type") == "application/zip") {
      body = "[Binary data]";
    } else if (result != nullptr) {
      body = result->Describe();
    }
    const double elapsed_ms = std::chrono::duration<double, std::milli>(end - start).count();
    trace.Printf("\n%s [%s] %s %.0fms\n%s\n%s\n%s\n\n",
                 sdk::terminal::HeaderColor("RESPONSE:").c_str(),
                 end_stamp.RFC3339Seconds().c_str(), sdk::terminal::HeaderColor("Elapsed:").c_str(),
                 elapsed_ms, sdk::trace::Sanitize(sdk::rest::DumpResponse(*response)).c_str(),
                 sdk::terminal::HeaderColor("Body:").c_str(), sdk::trace::Sanitize(body).c_str());
  }
  return response;
}

}  // namespace plugin::resources
