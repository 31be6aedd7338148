#pragma once
// Settings records of an account and an enterprise (their visibility filters), and the
// enterprise tree the service returns for an enterprise account.

#include <optional>
#include <string>
#include <tuple>

#include "json/codec.h"
#include "plugin/enterprise/enterprise.h"
#include "plugin/models/filter.h"

namespace plugin::models {

/// The account-level settings record of the catalog-management service.
struct CatalogAccount {
  FilterSettings AccountFilter;         ///< the account's visibility filter
  bool HideOrvaneCloudCatalog = false;  ///< the public catalog is hidden for the account
  std::string CindralID;                ///< document id
  std::string Rev;                      ///< document revision
  bool ApprovedSetPartNumber = false;   ///< approval flag as stored by the service

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = CatalogAccount;
    return std::make_tuple(
        json::M("account_filters", &R::AccountFilter),
        json::M("hide_ORVANE_cloud_catalog", &R::HideOrvaneCloudCatalog, json::kOmitEmpty),
        json::M("_id", &R::CindralID, json::kOmitEmpty), json::M("_rev", &R::Rev, json::kOmitEmpty),
        json::M("approved_set_part_number", &R::ApprovedSetPartNumber, json::kOmitEmpty));
  }
};

/// The filter settings of one account group of an enterprise.
struct AccountGroup {
  std::string ID;                 ///< account-group id
  FilterSettings AccountFilters;  ///< the group's visibility filter

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("id", &AccountGroup::ID),
                           json::M("account_filters", &AccountGroup::AccountFilters));
  }
};

/// The filter settings of an enterprise and of its account groups.
struct Enterprise {
  std::string ID;                                 ///< enterprise id
  std::string CindralID;                          ///< document id
  std::string Rev;                                ///< document revision
  bool NotExist = false;                          ///< local mark; never exchanged
  FilterSettings AccountFilters;                  ///< enterprise-wide filter
  json::Map<models::AccountGroup> AccountGroups;  ///< per-group filters by account-group id

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Enterprise;
    return std::make_tuple(json::M("id", &R::ID), json::M("_id", &R::CindralID, json::kOmitEmpty),
                           json::M("_rev", &R::Rev, json::kOmitEmpty),
                           json::M("account_filters", &R::AccountFilters),
                           json::M("account_groups", &R::AccountGroups, json::kOmitEmpty));
  }
};

/// One node of the enterprise tree: an enterprise or an account group with its children.
struct EnterpriseTreeNode {
  json::List<std::optional<EnterpriseTreeNode>> Enterprises;    ///< child enterprises
  std::optional<enterprise::Enterprise> Enterprise;             ///< the enterprise at this node
  json::List<std::optional<EnterpriseTreeNode>> AccountGroups;  ///< child account groups
  std::optional<enterprise::AccountGroup> AccountGroup;         ///< the account group at this node
  json::List<std::optional<enterprise::Account>> Accounts;      ///< accounts at this node
  std::optional<models::Enterprise> Settings;  ///< filter settings of the enterprise
  bool CanManage = false;                      ///< caller may manage the node

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = EnterpriseTreeNode;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("enterprises", &R::Enterprises, kOmit),
        json::M("enterprise", &R::Enterprise, kOmit),
        json::M("account_groups", &R::AccountGroups, kOmit),
        json::M("account_group", &R::AccountGroup, kOmit), json::M("accounts", &R::Accounts, kOmit),
        json::M("settings", &R::Settings, kOmit), json::M("can_manage", &R::CanManage, kOmit));
  }
};

}  // namespace plugin::models
