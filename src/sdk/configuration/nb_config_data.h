#pragma once
// The host configuration file (config.json): the signed-in user's tokens, targets and settings.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>

#include "json/codec.h"
#include "sdk/configuration/models.h"
#include "sdk/configuration/persistor.h"

namespace sdk::configuration {

/// The host file's record: every key in file order; durations in nanoseconds. `raw` holds every
/// key of the file as read (also unknown ones) and is never written as a member.
struct NBConfigData : DataInterface {
  std::string APIEndpoint;
  std::string ConsoleEndpoint;
  std::string CloudType;
  std::string CloudName;
  std::string Region;
  std::string RegionID;
  std::string IAMEndpoint;
  std::string IAMToken;
  std::string IAMRefreshToken;
  configuration::Account Account;
  configuration::ResourceGroup ResourceGroup;
  bool VentraTargeted = false;
  std::string VentraEnvID;
  json::List<PluginRepo> PluginRepos;
  bool SSLDisabled = false;
  std::string Locale;
  std::string Trace;
  std::string ColorEnabled;
  int64_t HTTPTimeout = 0;
  std::string CLIInfoEndpoint;
  bool CheckCLIVersionDisabled = false;
  bool UsageStatsDisabled = false;
  std::string SDKVersion;
  int64_t UpdateCheckInterval = 0;
  int64_t UpdateRetryCheckInterval = 0;
  int64_t UpdateNotificationInterval = 0;

  nlohmann::json raw = nlohmann::json::object();

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    using D = NBConfigData;
    return std::make_tuple(
        json::M("APIEndpoint", &D::APIEndpoint), json::M("ConsoleEndpoint", &D::ConsoleEndpoint),
        json::M("CloudType", &D::CloudType), json::M("CloudName", &D::CloudName),
        json::M("Region", &D::Region), json::M("RegionID", &D::RegionID),
        json::M("IAMEndpoint", &D::IAMEndpoint), json::M("IAMToken", &D::IAMToken),
        json::M("IAMRefreshToken", &D::IAMRefreshToken), json::M("Account", &D::Account),
        json::M("ResourceGroup", &D::ResourceGroup), json::M("VentraTargeted", &D::VentraTargeted),
        json::M("VentraEnvID", &D::VentraEnvID), json::M("PluginRepos", &D::PluginRepos),
        json::M("SSLDisabled", &D::SSLDisabled), json::M("Locale", &D::Locale),
        json::M("Trace", &D::Trace), json::M("ColorEnabled", &D::ColorEnabled),
        json::M("HTTPTimeout", &D::HTTPTimeout), json::M("CLIInfoEndpoint", &D::CLIInfoEndpoint),
        json::M("CheckCLIVersionDisabled", &D::CheckCLIVersionDisabled),
        json::M("UsageStatsDisabled", &D::UsageStatsDisabled),
        json::M("SDKVersion", &D::SDKVersion),
        json::M("UpdateCheckInterval", &D::UpdateCheckInterval),
        json::M("UpdateRetryCheckInterval", &D::UpdateRetryCheckInterval),
        json::M("UpdateNotificationInterval", &D::UpdateNotificationInterval));
  }

  /// The members in declared order, indented by two blanks, <, > and & escaped.
  base::Result<std::string> Marshal() const override;
  /// Reads the members (keys matched ignoring case, unknown keys skipped), then keeps every key
  /// of the file in `raw`.
  base::Error Unmarshal(std::string_view bytes) override;
  /// Readies the record for an ordinary save: stamps the kit version and rebuilds `raw`.
  void PrepareSave();
};

/// A new, empty host record.
NBConfigData NewNBConfigData();

}  // namespace sdk::configuration
