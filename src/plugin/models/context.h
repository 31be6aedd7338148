#pragma once
// What the service knows of the caller: rights on the account (landing context) and on one
// private catalog (catalog context).

#include <string>
#include <tuple>

#include "json/codec.h"
#include "plugin/models/filter.h"

namespace plugin::models {

/// Kind of an entry of the enterprise path, as the service names it.
using EnterprisePathEntryType = std::string;

/// One step of the path from the enterprise down to the account.
struct EnterprisePathEntryUI {
  EnterprisePathEntryType Type;   ///< entry kind
  std::string ID;                 ///< entry id
  FilterSettings AccountFilters;  ///< the entry's visibility filter

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = EnterprisePathEntryUI;
    return std::make_tuple(json::M("type", &R::Type, json::kOmitEmpty),
                           json::M("id", &R::ID, json::kOmitEmpty),
                           json::M("account_filters", &R::AccountFilters));
  }
};

/// The path from the enterprise down to the account, enterprise first.
using EnterprisePathUI = json::List<EnterprisePathEntryUI>;

/// The caller's account as the service sees it.
struct LandingContext {
  FilterSettings AccountFilter;      ///< the account's filter
  bool CanCreate = false;            ///< caller may create catalogs
  bool CanManageAccount = false;     ///< caller may change account settings
  std::string AccountType;           ///< account type
  bool IsEnterpriseAccount = false;  ///< the account is an enterprise account
  bool ReadOnly = false;             ///< caller has read access only
  EnterprisePathUI EnterprisePath;   ///< path from the enterprise down to the account

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = LandingContext;
    return std::make_tuple(
        json::M("account_filters", &R::AccountFilter), json::M("can_create", &R::CanCreate),
        json::M("can_manage_account", &R::CanManageAccount),
        json::M("account_type", &R::AccountType),
        json::M("is_enterprise_account", &R::IsEnterpriseAccount),
        json::M("read_only", &R::ReadOnly), json::M("enterprise_path", &R::EnterprisePath));
  }
};

/// The caller's rights on one private catalog.
struct CatalogContext {
  FilterSettings AccountFilter;          ///< the account's filter
  bool CanApprovePublishOrvane = false;  ///< may approve publishing to all Orvaners
  bool CanApprovePublicPublish = false;  ///< may approve publishing to the public
  bool CanBindEntitlement = false;       ///< may bind entitlements
  bool CanCreateWorkspace = false;       ///< may create workspaces
  bool CanDelete = false;                ///< may delete
  bool CanPromote = false;               ///< may publish versions
  bool CanReadWorkspace = false;         ///< may read workspaces
  bool CanUpdate = false;                ///< may update
  FilterSettings CatalogFilters;         ///< the catalog's filter

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = CatalogContext;
    return std::make_tuple(
        json::M("account_filters", &R::AccountFilter),
        json::M("can_approve_publish_orvane", &R::CanApprovePublishOrvane),
        json::M("can_approve_publish_public", &R::CanApprovePublicPublish),
        json::M("can_bind_entitlement", &R::CanBindEntitlement),
        json::M("can_create_workspace", &R::CanCreateWorkspace),
        json::M("can_delete", &R::CanDelete), json::M("can_promote", &R::CanPromote),
        json::M("can_read_workspace", &R::CanReadWorkspace), json::M("can_update", &R::CanUpdate),
        json::M("catalog_filters", &R::CatalogFilters));
  }
};

}  // namespace plugin::models
