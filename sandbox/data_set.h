#pragma once
// Everything the stand-in services know, in one record: the signed-in user and account, the
// private catalogs with their offerings, the account's and enterprise's settings, the caller's
// rights, the global catalog and the plug-in repository list. Saved and loaded as one JSON file.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>

#include "base/error.h"
#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/account.h"
#include "plugin/models/catalog.h"
#include "plugin/models/context.h"
#include "plugin/models/global_catalog.h"
#include "plugin/models/offering.h"
#include "plugin/models/validation.h"

namespace sandbox {

namespace models = plugin::models;

/// One release of the plug-in as the repository lists it.
struct Release {
  std::string Version;  ///< version text, e.g. "0.7.3"
  std::string Updated;  ///< release time, RFC 3339
  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("version", &Release::Version),
                           json::M("updated", &Release::Updated));
  }
};

/// The signed-in user and the targeted account, resource group and region.
struct Identity {
  std::string AccountID;          ///< account GUID
  std::string AccountName;        ///< account name
  std::string ResourceGroupID;    ///< targeted resource group GUID
  std::string ResourceGroupName;  ///< targeted resource group name
  std::string Region;             ///< targeted region
  std::string UserEmail;          ///< the user's e-mail address (token "email" and "sub")
  std::string UserName;           ///< the user's full name
  std::string IAMID;              ///< the user's IAM id
  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Identity;
    return std::make_tuple(json::M("account_id", &R::AccountID),
                           json::M("account_name", &R::AccountName),
                           json::M("resource_group_id", &R::ResourceGroupID),
                           json::M("resource_group_name", &R::ResourceGroupName),
                           json::M("region", &R::Region), json::M("user_email", &R::UserEmail),
                           json::M("user_name", &R::UserName), json::M("iam_id", &R::IAMID));
  }
};

/// The whole state of the stand-in services.
struct DataSet {
  Identity User;                    ///< who is signed in, and where
  std::string RefreshToken;         ///< the one refresh token IAM accepts
  int64_t RefreshTokenExpires = 0;  ///< its expiry in Unix seconds; 0: never expires
  json::List<Release> Releases;     ///< plug-in repository list, latest last
  models::LandingContext Landing;   ///< rights on the account; its filter is taken from Account
  models::CatalogAccount Account;   ///< account settings, with the account's filter
  json::Map<models::Enterprise> Enterprises;                 ///< enterprise filter documents by id
  std::optional<models::EnterpriseTreeNode> EnterpriseTree;  ///< the account's enterprise tree
  json::List<models::Catalog> Catalogs;      ///< private catalogs, each holding its offerings
  models::CatalogContext DefaultRights;      ///< rights on catalogs without an entry in Rights
  json::Map<models::CatalogContext> Rights;  ///< rights per catalog id (filters filled on reply)
  json::List<models::Offering> PublicOfferings;  ///< the public catalog's own offerings
  json::List<models::GCobject> GlobalCatalog;    ///< global catalog entries (services, plans ...)
  json::List<json::Any> Categories;              ///< the category document
  bool HideAllowlist = false;  ///< the allowlist object answers 404 (account not allowlisted)
  json::Map<models::PreinstallStatus> Preinstalls;  ///< preinstall jobs by version locator
  int64_t NextID = 1;                               ///< counter behind new ids
  /// How long validation and preinstall jobs run before they complete, in seconds.
  int64_t JobSeconds = 3;
  /// How long validations run, when it differs from JobSeconds.
  std::optional<int64_t> ValidationSeconds;
  /// How long preinstall jobs run, when it differs from JobSeconds.
  std::optional<int64_t> PreinstallSeconds;

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = DataSet;
    return std::make_tuple(
        json::M("identity", &R::User), json::M("refresh_token", &R::RefreshToken),
        json::M("refresh_token_expires", &R::RefreshTokenExpires),
        json::M("plugin_releases", &R::Releases), json::M("landing_context", &R::Landing),
        json::M("catalog_account", &R::Account), json::M("enterprises", &R::Enterprises),
        json::M("enterprise_tree", &R::EnterpriseTree, json::kOmitEmpty),
        json::M("catalogs", &R::Catalogs), json::M("default_catalog_context", &R::DefaultRights),
        json::M("catalog_contexts", &R::Rights), json::M("public_offerings", &R::PublicOfferings),
        json::M("global_catalog", &R::GlobalCatalog), json::M("categories", &R::Categories),
        json::M("hide_allowlist", &R::HideAllowlist), json::M("preinstall_jobs", &R::Preinstalls),
        json::M("next_id", &R::NextID), json::M("job_seconds", &R::JobSeconds),
        json::M("validation_seconds", &R::ValidationSeconds, json::kOmitEmpty),
        json::M("preinstall_seconds", &R::PreinstallSeconds, json::kOmitEmpty));
  }
};

/// Reads a data set written by SaveDataSet.
base::Result<DataSet> LoadDataSet(const std::string& path);
/// Writes the data set as indented JSON, replacing the file atomically.
base::Error SaveDataSet(const DataSet& data, const std::string& path);

/// A new id shaped like a UUID, derived from the data set's counter (deterministic).
std::string NewID(DataSet& data);
/// The revision that follows `rev` ("3-sbx" after "2-sbx"; "1-sbx" after an empty one).
std::string NextRev(std::string_view rev);
/// Unix seconds as a timestamp in UTC.
base::Timestamp At(int64_t unix_seconds);
/// Makes the repository list end with `version` (appended with time `now` unless already last).
void SetLatestRelease(DataSet& data, const std::string& version, int64_t now);

/// Where a version lives: all four are set, or none.
struct VersionRef {
  models::Catalog* catalog = nullptr;
  models::Offering* offering = nullptr;
  models::Kind* kind = nullptr;
  models::Version* version = nullptr;
  explicit operator bool() const { return version != nullptr; }
};

/// The private catalog with this id, or null.
models::Catalog* FindCatalog(DataSet& data, std::string_view id);
/// The offering with this id in the catalog, or null.
models::Offering* FindOffering(models::Catalog& catalog, std::string_view id);
/// The version addressed by "<catalog id>.<version id>"; empty when unknown.
VersionRef FindVersion(DataSet& data, std::string_view locator);

}  // namespace sandbox
