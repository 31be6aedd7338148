/*
 * Builds endpoints from the plug-in context and gives each its HTTP client on demand. The
 * factories fill in tokens, ids and addresses; the first client() call then settles the transport,
 * which later calls reuse. The time-out setting is read at that point, not when the endpoint is
 * made.
 */
#include "plugin/resources/endpoint.h"

#include "plugin/commands/cliutils/config.h"
#include "plugin/resources/address.h"
#include "sdk/rest/url.h"

namespace plugin::resources {
namespace {

constexpr char kAPIVersion[] = "v1-beta";
// Used for every limit when the configured time-out is negative.
constexpr int64_t kDefaultTimeoutSeconds = 30;
// Larger time-outs are capped so that no conversion to milliseconds or to the socket options'
// integer seconds can overflow (about 23 days).
constexpr int64_t kMaxTimeoutSeconds = 2'000'000;
// Go's transport keeps connections alive with this probe period when none is set.
constexpr std::chrono::seconds kDefaultKeepAlive{15};

// The endpoint every command starts from; no service is contacted.
KintraEndpoint BaseEndpoint(sdk::plugin::PluginContext& context, const base::Environment& env) {
  KintraEndpoint e;
  e.Env = &env;
  e.AccessToken = context.IAMToken();
  e.BaseURLPath = GetKintraAPIEndpoint(context, env);
  e.APIVersion = kAPIVersion;
  e.RefreshToken = context.IAMRefreshToken();
  e.AccountID = context.CurrentAccount().GUID;
  e.ResourceGroup = context.CurrentResourceGroup().GUID;
  e.PluginContext = &context;
  // Each endpoint gets its own cancellation signal, but copies of an endpoint share it through the
  // shared pointer.
  e.Context = Background();
  return e;
}

}  // namespace

base::Error CancelContext::Err() const {
  static const base::Error canceled = base::Error::New("context canceled");
  return cancelled_ ? canceled : base::Error();
}

std::shared_ptr<CancelContext> Background() { return std::make_shared<CancelContext>(); }

sdk::rest::CurlHttpClientOptions ClientOptions(int64_t timeout_seconds) {
  sdk::rest::CurlHttpClientOptions o;
  if (timeout_seconds < 0) timeout_seconds = kDefaultTimeoutSeconds;
  if (timeout_seconds > kMaxTimeoutSeconds) timeout_seconds = kMaxTimeoutSeconds;
  // At the cap this is 2,000,000,000 ms, still below the 32-bit signed maximum of 2,147,483,647.
  const std::chrono::milliseconds t = std::chrono::seconds(timeout_seconds);
  o.connect_timeout = t;
  o.response_header_timeout = t;
  o.expect_continue_timeout = t;
  o.keep_alive = t;
  o.idle_connection_timeout = t;
  // A server that goes silent mid-reply must not hang the command, whatever the setting.
  o.stall_timeout = timeout_seconds > 0 ? t : std::chrono::seconds(kDefaultTimeoutSeconds);
  // A zero time-out would otherwise leave a zero probe period from the assignment above, so this
  // must come after it.
  if (timeout_seconds == 0) o.keep_alive = kDefaultKeepAlive;
  o.time_limit = std::chrono::milliseconds(0);
  o.max_idle_connections = 100;
  return o;
}

EndpointOpt WithHTTPClient(std::shared_ptr<sdk::rest::HttpClient> client) {
  // The pointer is copied, not moved, because the option runs again on every client() call and
  // must still hold it.
  return [client = std::move(client)](Endpoint& e) { e.http_client = client; };
}

EndpointOpt WithCABundle(std::string path) {
  return [path = std::move(path)](Endpoint& e) { e.ca_bundle = path; };
}

sdk::rest::Client& Endpoint::client() {
  // Options run on every call, but http_client and ca_bundle are read only while restClient is
  // empty. An option that changes them later has no effect on the transport. Empty functions are
  // skipped, as calling one would throw.
  for (const EndpointOpt& opt : Opts) {
    if (opt) opt(*this);
  }
  if (!restClient) {
    transport_ = http_client;
    if (!transport_) {
      auto options = ClientOptions(commands::cliutils::GetResourceTimeout(*Env));
      sdk::rest::TrustEnvironmentCAs(*Env, options);
      // Assigned after the environment's CA settings, so an explicit bundle takes precedence.
      if (!ca_bundle.empty()) options.ca_bundle = ca_bundle;
      transport_ = std::make_shared<sdk::rest::CurlHttpClient>(std::move(options));
    }
    restClient.emplace();
    // The REST client gets only a raw pointer; transport_ keeps the object alive for as long as
    // the endpoint exists.
    restClient->HTTPClient = transport_.get();
  }
  return *restClient;
}

std::string Endpoint::getBaseURL() const {
  if (APIVersion.empty()) return BaseURLPath;
  auto url = sdk::rest::Url::Parse(BaseURLPath);
  // An address that does not parse is returned unchanged instead of failing, so callers have no
  // error to handle.
  return url ? url->String() : BaseURLPath;
}

KintraEndpoint GetKintraEndpointWithValidator(sdk::plugin::PluginContext& context,
                                              const base::Environment& env,
                                              const commands::kintra::EndpointValidator* validator,
                                              std::vector<EndpointOpt> opts) {
  if (commands::cliutils::IsGlobalEndpoint(context, env, validator)) {
    // `opts` is dropped on this path, so a client or CA bundle passed in does not reach a global
    // endpoint.
    return GetGlobalEndpoint(context, env);
  }
  KintraEndpoint e = BaseEndpoint(context, env);
  e.Opts = std::move(opts);
  return e;
}

KintraEndpoint GetGlobalEndpoint(sdk::plugin::PluginContext& context,
                                 const base::Environment& env) {
  KintraEndpoint e = BaseEndpoint(context, env);
  e.BaseURLPath = GetKintraAPIEndpoint(context, env);
  return e;
}

}  // namespace plugin::resources
