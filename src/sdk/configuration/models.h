#pragma once
// The small records kept in the host configuration: the targeted account, region, resource
// group, Cloud Foundry organisation and space, and the known plug-in repositories.

#include <cstdint>
#include <string>
#include <tuple>

#include "json/codec.h"

namespace sdk::configuration {

/// The targeted account.
struct Account {
  std::string GUID;
  std::string Name;
  std::string Owner;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("GUID", &Account::GUID), json::M("Name", &Account::Name),
                           json::M("Owner", &Account::Owner));
  }
  /// Member-wise equality.
  friend bool operator==(const Account&, const Account&) = default;
};

/// The targeted region (stored as the host file's "RegionID" and "Region").
struct Region {
  std::string MCCPID;
  std::string Name;
  /// Member-wise equality.
  friend bool operator==(const Region&, const Region&) = default;
};

/// The targeted resource group.
struct ResourceGroup {
  std::string GUID;
  std::string Name;
  std::string State;
  bool Default = false;
  std::string QuotaID;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(
        json::M("GUID", &ResourceGroup::GUID), json::M("Name", &ResourceGroup::Name),
        json::M("State", &ResourceGroup::State), json::M("Default", &ResourceGroup::Default),
        json::M("QuotaID", &ResourceGroup::QuotaID));
  }
  /// Member-wise equality.
  friend bool operator==(const ResourceGroup&, const ResourceGroup&) = default;
};

/// A plug-in repository known to the host.
struct PluginRepo {
  std::string Name;
  std::string URL;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("Name", &PluginRepo::Name), json::M("URL", &PluginRepo::URL));
  }
  /// Member-wise equality.
  friend bool operator==(const PluginRepo&, const PluginRepo&) = default;
};

/// The quota of a Cloud Foundry organisation.
struct QuotaFields {
  std::string GUID;
  std::string Name;
  int64_t MemoryLimit = 0;
  int64_t InstanceMemoryLimit = 0;
  int64_t RoutesLimit = 0;
  int64_t ServicesLimit = 0;
  bool NonBasicServicesAllowed = false;
  int64_t AppInstanceLimit = 0;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(
        json::M("guid", &QuotaFields::GUID, json::kOmitEmpty), json::M("name", &QuotaFields::Name),
        json::M("memory_limit", &QuotaFields::MemoryLimit),
        json::M("instance_memory_limit", &QuotaFields::InstanceMemoryLimit),
        json::M("total_routes", &QuotaFields::RoutesLimit),
        json::M("total_services", &QuotaFields::ServicesLimit),
        json::M("non_basic_services_allowed", &QuotaFields::NonBasicServicesAllowed),
        json::M("app_instance_limit", &QuotaFields::AppInstanceLimit));
  }
  /// Member-wise equality.
  friend bool operator==(const QuotaFields&, const QuotaFields&) = default;
};

/// The targeted Cloud Foundry organisation.
struct OrganizationFields {
  std::string GUID;
  std::string Name;
  QuotaFields QuotaDefinition;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("GUID", &OrganizationFields::GUID),
                           json::M("Name", &OrganizationFields::Name),
                           json::M("QuotaDefinition", &OrganizationFields::QuotaDefinition));
  }
  /// Member-wise equality.
  friend bool operator==(const OrganizationFields&, const OrganizationFields&) = default;
};

/// The targeted Cloud Foundry space.
struct SpaceFields {
  std::string GUID;
  std::string Name;
  bool AllowSSH = false;

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("GUID", &SpaceFields::GUID), json::M("Name", &SpaceFields::Name),
                           json::M("AllowSSH", &SpaceFields::AllowSSH));
  }
  /// Member-wise equality.
  friend bool operator==(const SpaceFields&, const SpaceFields&) = default;
};

}  // namespace sdk::configuration
