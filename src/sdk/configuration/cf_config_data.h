#pragma once
// The Cloud Foundry configuration file (.cf/config.json): the Cloud Foundry login and targets.

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <tuple>

#include "json/codec.h"
#include "sdk/configuration/models.h"
#include "sdk/configuration/persistor.h"

namespace sdk::configuration {

/// The only Cloud Foundry file format this kit reads; files of another version read as empty.
inline constexpr int64_t kCFConfigVersion = 3;

/// The Cloud Foundry file's record: every key in file order. `raw` holds every key of the file
/// as read and is never written as a member.
struct CFConfigData : DataInterface {
  int64_t ConfigVersion = 0;
  std::string Target;
  std::string APIVersion;
  std::string AuthorizationEndpoint;
  std::string LoggregatorEndpoint;
  std::string DopplerEndpoint;
  std::string UaaEndpoint;
  std::string RoutingAPIEndpoint;
  std::string AccessToken;
  std::string RefreshToken;
  std::string UAAOAuthClient;
  std::string UAAOAuthClientSecret;
  std::string SSHOAuthClient;
  configuration::OrganizationFields OrganizationFields;
  configuration::SpaceFields SpaceFields;
  bool SSLDisabled = false;
  uint64_t AsyncTimeout = 0;
  std::string Trace;
  std::string ColorEnabled;
  std::string Locale;
  json::List<PluginRepo> PluginRepos;
  std::string MinCLIVersion;
  std::string MinRecommendedCLIVersion;

  nlohmann::json raw = nlohmann::json::object();

  /// JSON members, in the order they are written.
  static constexpr auto JsonFields() {
    using D = CFConfigData;
    return std::make_tuple(
        json::M("ConfigVersion", &D::ConfigVersion), json::M("Target", &D::Target),
        json::M("APIVersion", &D::APIVersion),
        json::M("AuthorizationEndpoint", &D::AuthorizationEndpoint),
        json::M("LoggregatorEndpoint", &D::LoggregatorEndpoint),
        json::M("DopplerEndpoint", &D::DopplerEndpoint), json::M("UaaEndpoint", &D::UaaEndpoint),
        json::M("RoutingAPIEndpoint", &D::RoutingAPIEndpoint),
        json::M("AccessToken", &D::AccessToken), json::M("RefreshToken", &D::RefreshToken),
        json::M("UAAOAuthClient", &D::UAAOAuthClient),
        json::M("UAAOAuthClientSecret", &D::UAAOAuthClientSecret),
        json::M("SSHOAuthClient", &D::SSHOAuthClient),
        json::M("OrganizationFields", &D::OrganizationFields),
        json::M("SpaceFields", &D::SpaceFields), json::M("SSLDisabled", &D::SSLDisabled),
        json::M("AsyncTimeout", &D::AsyncTimeout), json::M("Trace", &D::Trace),
        json::M("ColorEnabled", &D::ColorEnabled), json::M("Locale", &D::Locale),
        json::M("PluginRepos", &D::PluginRepos), json::M("MinCLIVersion", &D::MinCLIVersion),
        json::M("MinRecommendedCLIVersion", &D::MinRecommendedCLIVersion));
  }

  /// The members in declared order with "ConfigVersion" 3, indented by two blanks, <, > and &
  /// escaped.
  base::Result<std::string> Marshal() const override;
  /// Reads the members and keeps every key in `raw`; a file whose "ConfigVersion" is not 3
  /// leaves the whole record empty.
  base::Error Unmarshal(std::string_view bytes) override;
  /// Readies the record for an ordinary save: sets the format version and rebuilds `raw`.
  void PrepareSave();
};

/// A new record: UAA client "cf", everything else empty.
CFConfigData NewCFConfigData();

/// The default repository entry of a Cloud Foundry file that did not exist yet.
PluginRepo CFCommunityRepo();

}  // namespace sdk::configuration
