#pragma once
// The service client: an endpoint knows the signed-in user's tokens, account and resource group,
// the services' base addresses and one HTTP client; every operation of the catalog-management
// and global catalog services is an operation of KintraEndpoint. The definitions are split by
// topic: endpoint.cpp (making endpoints, the client), token.cpp (token freshness),
// pipeline.cpp (building, sending and tracing requests), catalogs.cpp, offerings.cpp and
// global_catalog.cpp (the operations).

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "base/clock.h"
#include "base/environment.h"
#include "base/error.h"
#include "json/codec.h"
#include "json/select.h"
#include "plugin/commands/kintra/validator.h"
#include "plugin/models/account.h"
#include "plugin/models/catalog.h"
#include "plugin/models/context.h"
#include "plugin/models/global_catalog.h"
#include "plugin/models/offering.h"
#include "plugin/models/validation.h"
#include "plugin/resources/holder.h"
#include "plugin/resources/query.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/client.h"
#include "sdk/rest/curl_http_client.h"
#include "sdk/rest/http.h"
#include "sdk/rest/request.h"

namespace plugin::resources {

/// A cancellation signal for the requests of an endpoint.
class CancelContext {
 public:
  /// Marks the context as cancelled.
  void Cancel() { cancelled_ = true; }
  /// "context canceled" once cancelled, else success.
  base::Error Err() const;

 private:
  bool cancelled_ = false;
};

/// A fresh context that nothing cancels.
std::shared_ptr<CancelContext> Background();

/// The resource time-out of every phase of the endpoint's HTTP client, in seconds, turned into
/// client settings. A positive t limits connect (with TLS), response headers, expect-continue,
/// keep-alive, idle connections and stalls to t. Zero switches the connect, header and idle
/// limits off and sends bodies without waiting for "100 Continue"; a negative t cannot be
/// honoured and gives the 30-second default; more than about 23 days is capped there. The
/// stall limit is never switched off.
sdk::rest::CurlHttpClientOptions ClientOptions(int64_t timeout_seconds);

class Endpoint;

/// Changes an endpoint; applied, in order, every time the endpoint's client is fetched.
using EndpointOpt = std::function<void(Endpoint&)>;

/// An option that makes the endpoint send through `client` instead of its own HTTP client
/// (takes effect when set before the first request).
EndpointOpt WithHTTPClient(std::shared_ptr<sdk::rest::HttpClient> client);

/// An option that makes the endpoint's own HTTP client trust the CA certificates in the PEM
/// file at `path` instead of the system's (takes effect when set before the first request).
EndpointOpt WithCABundle(std::string path);

/// Tokens, account, service address and the HTTP client shared by every request of a command.
class Endpoint {
 public:
  /// IAM token at creation time, replaced after a refresh; only its emptiness is tested.
  std::string AccessToken;
  /// Base address of the catalog-management service.
  std::string BaseURLPath;
  /// "v1-beta".
  std::string APIVersion;
  /// Id of the targeted account.
  std::string AccountID;
  /// IAM refresh token at creation time (never updated).
  std::string RefreshToken;
  /// Source of tokens and settings; not owned, outlives the endpoint.
  sdk::plugin::PluginContext* PluginContext = nullptr;
  /// Cancellation of the endpoint's requests; set to Background() when absent at request time.
  std::shared_ptr<CancelContext> Context;
  /// Options, applied every time the client is fetched.
  std::vector<EndpointOpt> Opts;

  /// When set before the first request, requests go through this client.
  std::shared_ptr<sdk::rest::HttpClient> http_client;
  /// When not empty, the PEM file of CA certificates the endpoint's own client trusts.
  std::string ca_bundle;
  /// The time of the token check and the wait after a token refresh.
  base::Clock clock = base::Clock::System();
  /// Where the service addresses and settings are read from; must outlive the endpoint.
  const base::Environment* Env = &base::ProcessEnvironment();

  /// The endpoint's REST client, made on first use; applies the options first.
  sdk::rest::Client& client();
  /// The catalog-management base address for traces: BaseURLPath in normal form when
  /// APIVersion is set and it parses, else as it stands.
  std::string getBaseURL() const;
  /// Refreshes the IAM token through the plug-in context when its time claims say it is stale;
  /// fails with "Login token is expired. ..." when the refresh fails.
  base::Error refreshIAMTokenIfNeeded();

 private:
  std::optional<sdk::rest::Client> restClient;
  std::shared_ptr<sdk::rest::HttpClient> transport_;  // what restClient sends through
};

/// The result of the catalog search: the catalogs holding matching offerings, and an error
/// that may come together with results.
struct SearchResult {
  /// Catalogs with their matching offerings attached, in list order.
  json::List<models::Catalog> Catalogs;
  /// The failure of the catalog list, or of the last matching catalog's offerings request.
  base::Error Err;
};

/// Takes the catalog search's findings as they come, for a caller that would rather not hold
/// them as records: for each catalog in list order, Catalog, then its offerings, then
/// EndCatalog. A catalog whose findings end empty is not part of the result.
class SearchSink {
 public:
  virtual ~SearchSink() = default;
  virtual void Catalog(models::Catalog&& catalog) = 0;
  virtual void Offering(models::Offering&& offering) = 0;
  /// Drops the current catalog's offerings after the first `keep` (its request failed).
  virtual void Truncate(std::size_t keep) = 0;
  virtual void EndCatalog() = 0;
};

/// The client of the catalog-management and global catalog services.
class KintraEndpoint : public Endpoint {
 public:
  /// Id of the targeted resource group.
  std::string ResourceGroup;

  // --- Request pipeline (pipeline.cpp) ---

  /// Extra request headers by name.
  using Headers = std::map<std::string, std::string>;

  /// Sends a catalog-management request: refuses an empty AccessToken with ErrNotLoggedIn,
  /// checks the token twice, sets the fixed headers and sends `body` (JSON text, when given).
  /// A successful reply is decoded into `result` when given. The path goes out as given. An
  /// endpoint without a plug-in context is a programming error (a fatal stop).
  base::Result<sdk::rest::HttpResponse> makeRequestWithHeaders(
      const std::string& method, const std::string& path, const Headers* headers,
      const std::optional<std::string>& body, ResultHolder* result);
  /// Sends a global catalog request: as above with one token check and no extra headers.
  base::Result<sdk::rest::HttpResponse> makeGCRequest(const std::string& method,
                                                      const std::string& path,
                                                      const std::optional<std::string>& body,
                                                      ResultHolder* result);
  /// Sends a built request and traces it; a reply outside 200 to 299 is an error.
  base::Result<sdk::rest::HttpResponse> doRequest(const sdk::rest::Request& request,
                                                  ResultHolder* result);

  // --- Catalogs, account and filters (catalogs.cpp) ---

  /// The private catalogs of the account.
  base::Result<json::List<models::Catalog>> ListCatalogs();
  /// Hands each private catalog of the account to `each` as it is read, the list never being
  /// held whole; `each` may run before a failure is known. With `only`, just those members are
  /// read (the others are left empty). With `parts`, stretches of a long list may go there
  /// instead (json::ListParts). True when the reply held a list (also an empty one), false when
  /// it held null.
  base::Result<bool> EachCatalog(const std::function<void(models::Catalog&&)>& each,
                                 const json::Select<models::Catalog>* only = nullptr,
                                 json::ListParts<models::Catalog>* parts = nullptr);
  /// The catalog named by id or label (any letter case).
  base::Result<models::Catalog> GetCatalog(const std::string& catalog);
  /// Creates a catalog; every member of the body is sent, also when empty.
  base::Error CreateCatalog(const std::string& label, const std::string& resource_group_id,
                            const std::string& short_description);
  /// Deletes the catalog named by id or label.
  base::Error DeleteCatalog(const std::string& catalog);
  /// Replaces the catalog record with `catalog` (addressed by its ID).
  base::Error UpdateCatalog(const models::Catalog& catalog);
  /// The account's catalog settings.
  base::Result<models::CatalogAccount> GetCatalogAccount();
  /// Replaces the account's catalog settings.
  base::Error SetCatalogAccount(const models::CatalogAccount& account);
  /// The enterprise record with its filters.
  base::Result<models::Enterprise> GetEnterpriseFilter(const std::string& enterprise_id);
  /// Replaces the enterprise record (addressed by its ID).
  base::Error SetEnterpriseFilter(const models::Enterprise& enterprise);
  /// The enterprise's account tree.
  base::Result<models::EnterpriseTreeNode> GetEnterpriseInfo(const std::string& account_id);
  /// The caller's rights on the account.
  base::Result<models::LandingContext> GetLandingContext();
  /// The caller's rights on the catalog named by id or label.
  base::Result<models::CatalogContext> GetCatalogContext(const std::string& catalog);
  /// Catalogs whose label holds the catalog text (any letter case) or whose ID equals it, each
  /// with its offerings matched the same way and their versions narrowed by the version text
  /// (see NarrowOffering); Err is the catalog list's failure, or else the failure of the last
  /// matching catalog's offerings request, which comes together with the results.
  /// With `shown`, of the offerings only those members are read, besides what matching and
  /// narrowing read (SearchMembers); the others are left empty.
  SearchResult Search(const std::string& catalog, const std::string& offering,
                      const std::string& version,
                      const json::Select<models::Offering>* shown = nullptr);
  /// The same search with the findings handed to `sink` as they come; only Err is returned.
  base::Error Search(const std::string& catalog, const std::string& offering,
                     const std::string& version, const json::Select<models::Offering>* shown,
                     SearchSink& sink);

  // --- Offerings and versions (offerings.cpp) ---

  /// The offerings of a private catalog.
  base::Result<models::Offerings> GetOfferings(const std::string& catalog_id);
  /// Hands each offering of a private catalog to `each` as it is read (see EachCatalog).
  base::Result<bool> EachOffering(const std::string& catalog_id,
                                  const std::function<void(models::Offering&&)>& each,
                                  const json::Select<models::Offering>* only = nullptr);
  /// Offerings of the public catalog ("public", empty id) or of one catalog ("private", id).
  base::Result<models::Offerings> GetPublicOfferings(const std::string& selection,
                                                     const std::string& catalog_id, bool digest);
  /// One offering.
  base::Result<models::Offering> GetOffering(const std::string& catalog_id,
                                             const std::string& offering_id);
  /// Replaces one offering.
  base::Error UpdateOffering(const std::string& catalog_id, const std::string& offering_id,
                             const models::Offering& offering);
  /// The offering holding the version; the version is its first kind's first version.
  base::Result<models::Offering> GetVersion(const std::string& version_locator);
  /// Starts installing the version into a cluster to validate it.
  base::Result<models::InstallTarget> ValidateOffering(const std::string& version_locator,
                                                       const models::OfferingRequestBody& body);
  /// The state of the version's validation.
  base::Result<models::ValidationStatus> ValidateStatus(const std::string& version_locator);
  /// Starts the version's preinstall script on a cluster.
  base::Error PreinstallOffering(const std::string& version_locator,
                                 const models::OfferingRequestBody& body);
  /// The state of the version's preinstall script.
  base::Result<models::PreinstallStatus> GetPreinstallStatus(const std::string& version_locator,
                                                             const std::string& cluster_id,
                                                             const std::string& name_space);
  /// Publishes the version to the account.
  base::Error PromoteOfferingToAccount(const std::string& version_locator);
  /// Publishes the version to all Orvaners.
  base::Error PromoteOfferingToOrvane(const std::string& version_locator);
  /// Publishes the version to the public.
  base::Error PromoteOfferingToPublic(const std::string& version_locator);
  /// Deprecates the version.
  base::Error DeprecateOffering(const std::string& version_locator);
  /// Makes a draft copy of the version.
  base::Error CreateDraft(const std::string& version_locator);
  /// Merges the draft copy back into the version.
  base::Error MergeDraft(const std::string& version_locator);
  /// Deletes the version.
  base::Error DeleteVersion(const std::string& version_locator);
  /// Imports an offering from a package address into the catalog named by id or label.
  base::Error ImportOffering(const std::string& catalog, const std::string& zip_url,
                             const std::string& include_config);
  /// Deletes the offering named by id or label (the last one listed when several match).
  base::Error DeleteOffering(const std::string& catalog, const std::string& offering);
  /// Imports a new version of the offering named by id or label.
  base::Error ImportVersion(const std::string& catalog, const std::string& offering,
                            const std::string& target_version, const std::string& zip_url,
                            const std::string& include_config);
  /// Reloads a version of the offering named by id or label from a package address.
  base::Error ReloadVersion(const std::string& catalog, const std::string& offering,
                            const std::string& target_version, const std::string& zip_url,
                            const std::string& include_config);

  // --- Global catalog (global_catalog.cpp) ---

  /// Searches the global catalog.
  base::Result<models::GCSearchResult> SearchServices(const SearchOption& options, bool global);
  /// The same search, each entry handed to `each` as it is read (see EachCatalog).
  base::Error EachService(const SearchOption& options, bool global,
                          const std::function<void(models::GCobject&&)>& each,
                          const json::Select<models::GCobject>* only = nullptr);
  /// One global catalog entry by id.
  base::Result<models::GCobject> GetGCObject(const std::string& id);
  /// The id of the entry with this id or, failing that, exactly this programmatic name.
  base::Result<std::string> SearchForGCObject(const std::string& text);
  /// The category tree ("categories" of the category object's metadata); nullopt when the
  /// member is missing.
  base::Result<std::optional<json::Any>> GetCategories();
  /// Whether the account may read the allow-list object of the global catalog.
  bool IsWhitelisted();

 private:
  // The catalog ID that `catalog` (id or label) resolves to.
  base::Result<std::string> resolveCatalog(const std::string& catalog);
  // Catalog and offering IDs for the version import and reload.
  base::Error resolveCatalogAndOffering(const std::string& catalog, const std::string& offering,
                                        std::string& catalog_id, std::string& offering_id);
  // Builds a request for `base` + `path` with the fixed headers.
  sdk::rest::Request newRequest(const std::string& base, const std::string& method,
                                const std::string& path, const Headers* headers,
                                const std::optional<std::string>& body) const;
};

/// A new endpoint over the plug-in context: the global one when the configured
/// "api-kt-endpoint" is a global deployment (then without options), else one carrying `opts`.
/// A null validator means the default one. Addresses and settings are read from `env`, which
/// must outlive the endpoint, as must the context. No service is contacted.
KintraEndpoint GetKintraEndpointWithValidator(sdk::plugin::PluginContext& context,
                                              const base::Environment& env,
                                              const commands::kintra::EndpointValidator* validator,
                                              std::vector<EndpointOpt> opts = {});

/// A new endpoint over the plug-in context without options.
KintraEndpoint GetGlobalEndpoint(sdk::plugin::PluginContext& context, const base::Environment& env);

}  // namespace plugin::resources
