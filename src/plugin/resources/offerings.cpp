// Offering and version operations of KintraEndpoint.

#include "plugin/resources/endpoint.h"
#include "plugin/resources/match.h"
#include "plugin/resources/operation.h"

namespace plugin::resources {
namespace {

constexpr char kOfferings[] = "/api/v1-beta/catalogs/%s/offerings";
constexpr char kOffering[] = "/api/v1-beta/catalogs/%s/offerings/%s";

// A request addressed to one version by its locator: "/api/v1-beta/versions/<locator><rest>".
Path VersionPath(const std::string& version_locator, const std::string& rest = "") {
  // `rest` joins the pattern before the locator is filled in, so a "?" in it would start the
  // query. With "/commit" and locator "a.b" the result is "/api/v1-beta/versions/a.b/commit".
  return MakePath("/api/v1-beta/versions/%s" + rest, {version_locator});
}

}  // namespace

base::Result<models::Offerings> KintraEndpoint::GetOfferings(const std::string& catalog_id) {
  return Fetch<models::Offerings>(*this, "GET", MakePath(kOfferings, {catalog_id}), std::nullopt,
                                  200, Wrap::kLower);
}

// Reads the same listing as GetOfferings, but the offerings go to `each` instead of into a
// returned list.
base::Result<bool> KintraEndpoint::EachOffering(const std::string& catalog_id,
                                                const std::function<void(models::Offering&&)>& each,
                                                const json::Select<models::Offering>* only) {
  return FetchEach<models::Offering>(*this, MakePath(kOfferings, {catalog_id}), Wrap::kLower,
                                     each, Service::kCatalogManagement, only);
}

base::Result<models::Offerings> KintraEndpoint::GetPublicOfferings(const std::string& selection,
                                                                   const std::string& catalog_id,
                                                                   bool digest) {
  // The values follow the pattern, not the parameter list: the catalog comes before the selection.
  // All three stand after the "?", so they are escaped rather than refused; a selection "a&b"
  // stays one value.
  return Fetch<models::Offerings>(*this, "GET",
                                  MakePath("/api/v1-beta/offerings?catalog=%s&select=%s&digest=%s",
                                           {catalog_id, selection, digest ? "true" : "false"}),
                                  std::nullopt, 200, Wrap::kLower);
}

base::Result<models::Offering> KintraEndpoint::GetOffering(const std::string& catalog_id,
                                                           const std::string& offering_id) {
  return Fetch<models::Offering>(*this, "GET", MakePath(kOffering, {catalog_id, offering_id}),
                                 std::nullopt, 200, Wrap::kLower);
}

// Sends `offering` as it stands. A record cut down by NarrowOffering, or read with only some
// members, would go out in that state, so pass one that was read in full.
base::Error KintraEndpoint::UpdateOffering(const std::string& catalog_id,
                                           const std::string& offering_id,
                                           const models::Offering& offering) {
  return Send(*this, "PUT", MakePath(kOffering, {catalog_id, offering_id}), json::Marshal(offering),
              200, Wrap::kLower);
}

base::Result<models::Offering> KintraEndpoint::GetVersion(const std::string& version_locator) {
  return Fetch<models::Offering>(*this, "GET", VersionPath(version_locator), std::nullopt, 200,
                                 Wrap::kUpper);
}

// Expects 202, which in HTTP means accepted but not finished: success here says the validation was
// taken on, not that it passed. ValidateStatus asks how it stands.
base::Result<models::InstallTarget> KintraEndpoint::ValidateOffering(
    const std::string& version_locator, const models::OfferingRequestBody& body) {
  return Fetch<models::InstallTarget>(*this, "POST",
                                      VersionPath(version_locator, "/validation/install"),
                                      json::Marshal(body), 202, Wrap::kUpper);
}

// Uses the address ValidateOffering posts to; only the method tells asking from starting.
base::Result<models::ValidationStatus> KintraEndpoint::ValidateStatus(
    const std::string& version_locator) {
  return Fetch<models::ValidationStatus>(*this, "GET",
                                         VersionPath(version_locator, "/validation/install"),
                                         std::nullopt, 200, Wrap::kUpper);
}

// GetPreinstallStatus reports on the work requested here. Only 202 counts as success, because
// CheckResponse compares for equality; a 200 would come back as an unexpected status.
base::Error KintraEndpoint::PreinstallOffering(const std::string& version_locator,
                                               const models::OfferingRequestBody& body) {
  return Send(*this, "POST", VersionPath(version_locator, "/preinstall"), json::Marshal(body), 202,
              Wrap::kLower);
}

base::Result<models::PreinstallStatus> KintraEndpoint::GetPreinstallStatus(
    const std::string& version_locator, const std::string& cluster_id,
    const std::string& name_space) {
  // This address lies under "/ui/v1", so VersionPath does not fit. The locator is checked as a
  // path segment, while the cluster id and namespace are escaped as query values.
  return Fetch<models::PreinstallStatus>(
      *this, "GET",
      MakePath("/ui/v1/versions/%s/preinstall?cluster_id=%s&namespace=%s",
               {version_locator, cluster_id, name_space}),
      std::nullopt, 200, Wrap::kUpper);
}

// Like the other publishing requests and DeprecateOffering, this carries no body: the last path
// segment alone says what is to happen to the version. A 202 means the service accepted the
// request, not that the change is complete.
base::Error KintraEndpoint::PromoteOfferingToAccount(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/account-publish"), std::nullopt, 202,
              Wrap::kUpper);
}

base::Error KintraEndpoint::PromoteOfferingToOrvane(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/orvane-publish"), std::nullopt, 202,
              Wrap::kUpper);
}

base::Error KintraEndpoint::PromoteOfferingToPublic(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/public-publish"), std::nullopt, 202,
              Wrap::kUpper);
}

base::Error KintraEndpoint::DeprecateOffering(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/deprecate"), std::nullopt, 202,
              Wrap::kUpper);
}

// Expects 200 where the publishing requests expect 202; the check is exact, so the two cannot be
// interchanged.
base::Error KintraEndpoint::CreateDraft(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/workingcopy"), std::nullopt, 200,
              Wrap::kUpper);
}

base::Error KintraEndpoint::MergeDraft(const std::string& version_locator) {
  return Send(*this, "POST", VersionPath(version_locator, "/commit"), std::nullopt, 200,
              Wrap::kUpper);
}

// Without a `rest` the path is the bare version address that GetVersion reads; the method makes it
// a deletion.
base::Error KintraEndpoint::DeleteVersion(const std::string& version_locator) {
  return Send(*this, "DELETE", VersionPath(version_locator), std::nullopt, 200, Wrap::kUpper);
}

base::Error KintraEndpoint::ImportOffering(const std::string& catalog, const std::string& zip_url,
                                           const std::string& include_config) {
  auto catalog_id = resolveCatalog(catalog);
  if (!catalog_id) return catalog_id.error();
  // The zip address may hold its own "?" and "&"; being escaped, it still arrives as the one
  // `zipurl` value.
  return Send(*this, "POST",
              MakePath("/api/v1-beta/catalogs/%s/import/offerings?zipurl=%s&includeConfig=%s",
                       {*catalog_id, zip_url, include_config}),
              std::nullopt, 201, Wrap::kLower);
}

base::Error KintraEndpoint::DeleteOffering(const std::string& catalog,
                                           const std::string& offering) {
  auto catalog_id = resolveCatalog(catalog);
  if (!catalog_id) return catalog_id.error();
  auto offerings = GetOfferings(*catalog_id);
  if (!offerings) return offerings.error();
  // Resolves leniently, unlike resolveCatalogAndOffering: with two offerings labelled "Foo", ids
  // "x" then "y" in the listing, the one deleted is "y".
  auto offering_id =
      ResolveOfferingID(offerings->Resources, offering, OfferingResolution::kLenient);
  if (!offering_id) return offering_id.error();
  return Send(*this, "DELETE", MakePath(kOffering, {*catalog_id, *offering_id}), std::nullopt, 200,
              Wrap::kLower);
}

// Strict: a label shared by several offerings fails, so an import or reload cannot land on one
// picked by list order. The offering is looked up only within the resolved catalog.
base::Error KintraEndpoint::resolveCatalogAndOffering(const std::string& catalog,
                                                      const std::string& offering,
                                                      std::string& catalog_id,
                                                      std::string& offering_id) {
  auto cid = resolveCatalog(catalog);
  if (!cid) return cid.error();
  auto offerings = GetOfferings(*cid);
  if (!offerings) return offerings.error();
  auto oid = ResolveOfferingID(offerings->Resources, offering, OfferingResolution::kStrict);
  if (!oid) return oid.error();
  // Both outputs are written only once both lookups have succeeded, so on an error the caller's
  // strings are unchanged.
  catalog_id = *cid;
  offering_id = *oid;
  return {};
}

base::Error KintraEndpoint::ImportVersion(const std::string& catalog, const std::string& offering,
                                          const std::string& target_version,
                                          const std::string& zip_url,
                                          const std::string& include_config) {
  std::string catalog_id, offering_id;
  if (auto e = resolveCatalogAndOffering(catalog, offering, catalog_id, offering_id); !e.ok()) {
    return e;
  }
  // `zip_url` comes before `target_version` here, the reverse of the parameter order, because the
  // values fill the pattern from left to right.
  return Send(*this, "POST",
              MakePath("/api/v1-beta/catalogs/%s/offerings/%s/version"
                       "?zipurl=%s&targetVersion=%s&includeConfig=%s",
                       {catalog_id, offering_id, zip_url, target_version, include_config}),
              std::nullopt, 201, Wrap::kLower);
}

base::Error KintraEndpoint::ReloadVersion(const std::string& catalog, const std::string& offering,
                                          const std::string& target_version,
                                          const std::string& zip_url,
                                          const std::string& include_config) {
  std::string catalog_id, offering_id;
  if (auto e = resolveCatalogAndOffering(catalog, offering, catalog_id, offering_id); !e.ok()) {
    return e;
  }
  // Shares its values and their order with ImportVersion; PUT, "reload" and 200 take the place of
  // POST, "version" and 201.
  return Send(*this, "PUT",
              MakePath("/api/v1-beta/catalogs/%s/offerings/%s/reload"
                       "?zipurl=%s&targetVersion=%s&includeConfig=%s",
                       {catalog_id, offering_id, zip_url, target_version, include_config}),
              std::nullopt, 200, Wrap::kLower);
}

}  // namespace plugin::resources
