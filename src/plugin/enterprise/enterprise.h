#pragma once
// The records of the enterprise hierarchy that the catalog-management service returns inside
// an enterprise tree: the enterprise, its account groups and its accounts.

#include <string>
#include <tuple>

#include "json/codec.h"

namespace plugin::enterprise {

/// An enterprise.
struct Enterprise {
  std::string ID;                   ///< enterprise id
  std::string EnterpriseAccountID;  ///< id of the enterprise account
  std::string Name;                 ///< enterprise name

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Enterprise;
    return std::make_tuple(json::M("id", &R::ID),
                           json::M("enterprise_account_id", &R::EnterpriseAccountID),
                           json::M("name", &R::Name, json::kOmitEmpty));
  }
};

/// An account group of an enterprise.
struct AccountGroup {
  std::string ID;                   ///< account-group id
  std::string EnterpriseAccountID;  ///< id of the enterprise account
  std::string EnterpriseID;         ///< id of the owning enterprise
  std::string EnterprisePath;       ///< path from the enterprise down to the group
  std::string Name;                 ///< group name

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = AccountGroup;
    return std::make_tuple(json::M("id", &R::ID),
                           json::M("enterprise_account_id", &R::EnterpriseAccountID),
                           json::M("enterprise_id", &R::EnterpriseID, json::kOmitEmpty),
                           json::M("enterprise_path", &R::EnterprisePath, json::kOmitEmpty),
                           json::M("name", &R::Name, json::kOmitEmpty));
  }
};

/// An account of an enterprise.
struct Account {
  std::string ID;                    ///< account id
  std::string EnterpriseAccountID;   ///< id of the enterprise account
  std::string EnterpriseID;          ///< id of the owning enterprise
  std::string EnterprisePath;        ///< path from the enterprise down to the account
  std::string Name;                  ///< account name
  bool IsEnterpriseAccount = false;  ///< the account is the enterprise account itself

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Account;
    return std::make_tuple(
        json::M("id", &R::ID), json::M("enterprise_account_id", &R::EnterpriseAccountID),
        json::M("enterprise_id", &R::EnterpriseID), json::M("enterprise_path", &R::EnterprisePath),
        json::M("name", &R::Name), json::M("is_enterprise_account", &R::IsEnterpriseAccount));
  }
};

}  // namespace plugin::enterprise
