#pragma once
// Everything the host configuration holds, as the kit and its plug-ins read and change it.
// Changes are saved at once; load and save errors go to the handler given at construction.

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "sdk/configuration/cf_config.h"
#include "sdk/configuration/models.h"

namespace sdk::configuration {

/// The host configuration: the host file and, through CFConfig, the Cloud Foundry file.
class ReadWriter {
 public:
  virtual ~ReadWriter() = default;

  /// The targeted cloud API endpoint.
  virtual std::string APIEndpoint() const = 0;
  /// The Cloud Foundry section.
  virtual configuration::CFConfig& CFConfig() = 0;
  /// The targeted Ventra environment's identifier.
  virtual std::string VentraEnvID() const = 0;
  /// Address of the host's version information.
  virtual std::string CLIInfoEndpoint() const = 0;
  /// Whether version checks are switched off.
  virtual bool CheckCLIVersionDisabled() const = 0;
  /// Signs out: empties the tokens and account targets of both files.
  virtual void ClearSession() = 0;
  /// Name of the targeted cloud.
  virtual std::string CloudName() const = 0;
  /// Kind of the targeted cloud.
  virtual std::string CloudType() const = 0;
  /// Colour setting: "true", "false" or "".
  virtual std::string ColorEnabled() const = 0;
  /// Web console address.
  virtual std::string ConsoleEndpoint() const = 0;
  /// The targeted account.
  virtual Account CurrentAccount() const = 0;
  /// The targeted region.
  virtual Region CurrentRegion() const = 0;
  /// The targeted resource group.
  virtual ResourceGroup CurrentResourceGroup() const = 0;
  /// HTTP time-out setting.
  virtual int64_t HTTPTimeout() const = 0;
  /// True when an API endpoint is set.
  virtual bool HasAPIEndpoint() const = 0;
  /// True when the account's GUID is set.
  virtual bool HasTargetedAccount() const = 0;
  /// True when the Cloud Foundry section has an API endpoint.
  virtual bool HasTargetedCF() const = 0;
  /// True when a Ventra Cloud Foundry environment is targeted.
  virtual bool HasTargetedVentra() const = 0;
  /// True when public Cloud Foundry is targeted.
  virtual bool HasTargetedPublicCF() const = 0;
  /// True when a region is targeted.
  virtual bool HasTargetedRegion() const = 0;
  /// True when the resource group's GUID and name are both set.
  virtual bool HasTargetedResourceGroup() const = 0;
  /// The IAM service address.
  virtual std::string IAMEndpoint() const = 0;
  /// Claim "iam_id" of the IAM token.
  virtual std::string IAMID() const = 0;
  /// The IAM refresh token.
  virtual std::string IAMRefreshToken() const = 0;
  /// The IAM authorization value: token type, a blank, the access token.
  virtual std::string IAMToken() const = 0;
  /// Claim "qas" of the IAM token's accounts.
  virtual std::string QASAccountID() const = 0;
  /// True when an IAM or a UAA access token is stored.
  virtual bool IsLoggedIn() const = 0;
  /// True when the IAM token belongs to a service ID.
  virtual bool IsLoggedInWithServiceID() const = 0;
  /// Whether certificate checks are switched off.
  virtual bool IsSSLDisabled() const = 0;
  /// The user's chosen locale ("" means detect).
  virtual std::string Locale() const = 0;
  /// The repository named `name`, ignoring letter case; nullopt when none.
  virtual std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) const = 0;
  /// The plug-in repositories known to the host.
  virtual std::vector<configuration::PluginRepo> PluginRepos() const = 0;
  /// Version of the kit that last saved the host file.
  virtual std::string SDKVersion() const = 0;
  /// Sets the API endpoint and saves the host file.
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  /// Sets the targeted account and saves the host file.
  virtual void SetAccount(const Account& account) = 0;
  /// Sets the Ventra environment's identifier and saves the host file.
  virtual void SetVentraEnvID(const std::string& id) = 0;
  /// Marks a Ventra environment as targeted or not and saves the host file.
  virtual void SetVentraTargeted(bool targeted) = 0;
  /// Sets the address of the host's version information and saves the host file.
  virtual void SetCLIInfoEndpoint(const std::string& endpoint) = 0;
  /// Switches version checks off or on and saves the host file.
  virtual void SetCheckCLIVersionDisabled(bool disabled) = 0;
  /// Sets the cloud's name and saves the host file.
  virtual void SetCloudName(const std::string& name) = 0;
  /// Sets the cloud's kind and saves the host file.
  virtual void SetCloudType(const std::string& type) = 0;
  /// Sets the colour setting and saves both files.
  virtual void SetColorEnabled(const std::string& enabled) = 0;
  /// Sets the web console address and saves the host file.
  virtual void SetConsoleEndpoint(const std::string& endpoint) = 0;
  /// Sets the HTTP time-out and saves the host file.
  virtual void SetHTTPTimeout(int64_t timeout) = 0;
  /// Sets the IAM service address and saves the host file.
  virtual void SetIAMEndpoint(const std::string& endpoint) = 0;
  /// Sets the IAM refresh token; the save keeps every key the host file held.
  virtual void SetIAMRefreshToken(const std::string& token) = 0;
  /// Sets the IAM authorization value; the save keeps every key the host file held.
  virtual void SetIAMToken(const std::string& token) = 0;
  /// Sets the locale and saves both files.
  virtual void SetLocale(const std::string& locale) = 0;
  /// Appends a repository (no duplicate check) and saves the host file.
  virtual void SetPluginRepo(const configuration::PluginRepo& repo) = 0;
  /// Sets the targeted region and saves the host file.
  virtual void SetRegion(const Region& region) = 0;
  /// Sets the targeted resource group and saves the host file.
  virtual void SetResourceGroup(const ResourceGroup& group) = 0;
  /// Switches certificate checks off or on and saves both files.
  virtual void SetSSLDisabled(bool disabled) = 0;
  /// Sets the trace setting and saves both files.
  virtual void SetTrace(const std::string& trace) = 0;
  /// Sets the interval between update checks and saves the host file.
  virtual void SetUpdateCheckInterval(std::chrono::nanoseconds interval) = 0;
  /// Sets the interval between update notifications and saves the host file.
  virtual void SetUpdateNotificationInterval(std::chrono::nanoseconds interval) = 0;
  /// Sets the interval before retrying a failed update check and saves the host file.
  virtual void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) = 0;
  /// Switches usage statistics off or on and saves the host file.
  virtual void SetUsageStatsDisabled(bool disabled) = 0;
  /// Trace setting: "true", "false" or a file path.
  virtual std::string Trace() const = 0;
  /// Forgets the targeted API endpoint and everything that depends on it, in both files.
  virtual void UnsetAPI() = 0;
  /// Removes the first repository named `name`, ignoring letter case.
  virtual void UnsetPluginRepo(const std::string& name) = 0;
  /// Interval between update checks.
  virtual std::chrono::nanoseconds UpdateCheckInterval() const = 0;
  /// Interval between update notifications.
  virtual std::chrono::nanoseconds UpdateNotificationInterval() const = 0;
  /// Interval before retrying a failed update check.
  virtual std::chrono::nanoseconds UpdateRetryCheckInterval() const = 0;
  /// Whether usage statistics are switched off.
  virtual bool UsageStatsDisabled() const = 0;
  /// The IAM token's e-mail claim, else its subject.
  virtual std::string UserDisplayText() const = 0;
  /// The IAM token's e-mail claim, else the UAA token's.
  virtual std::string UserEmail() const = 0;
};

}  // namespace sdk::configuration
