#pragma once
// The host configuration over its two files, and the ways to make one.

#include <memory>

#include "base/environment.h"
#include "sdk/configuration/cf_config.h"
#include "sdk/configuration/persistor.h"
#include "sdk/configuration/read_writer.h"
#include "sdk/configuration/stored_record.h"

namespace sdk::configuration {

/// The ReadWriter over the host record and the Cloud Foundry record.
class repository : public ReadWriter {
 public:
  /// Joins the two records; both are loaded on first use.
  repository(std::unique_ptr<nbConfig> nb, std::unique_ptr<cfConfig> cf);

  /// ReadWriter operations, described there.
  std::string APIEndpoint() const override;
  configuration::CFConfig& CFConfig() override { return cf_view_; }
  std::string VentraEnvID() const override;
  std::string CLIInfoEndpoint() const override;
  bool CheckCLIVersionDisabled() const override;
  void ClearSession() override;
  std::string CloudName() const override;
  std::string CloudType() const override;
  std::string ColorEnabled() const override;
  std::string ConsoleEndpoint() const override;
  Account CurrentAccount() const override;
  Region CurrentRegion() const override;
  ResourceGroup CurrentResourceGroup() const override;
  int64_t HTTPTimeout() const override;
  bool HasAPIEndpoint() const override;
  bool HasTargetedAccount() const override;
  bool HasTargetedCF() const override;
  bool HasTargetedVentra() const override;
  bool HasTargetedPublicCF() const override;
  bool HasTargetedRegion() const override;
  bool HasTargetedResourceGroup() const override;
  std::string IAMEndpoint() const override;
  std::string IAMID() const override;
  std::string IAMRefreshToken() const override;
  std::string IAMToken() const override;
  std::string QASAccountID() const override;
  bool IsLoggedIn() const override;
  bool IsLoggedInWithServiceID() const override;
  bool IsSSLDisabled() const override;
  std::string Locale() const override;
  std::optional<configuration::PluginRepo> PluginRepo(const std::string& name) const override;
  std::vector<configuration::PluginRepo> PluginRepos() const override;
  std::string SDKVersion() const override;
  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetAccount(const Account& account) override;
  void SetVentraEnvID(const std::string& id) override;
  void SetVentraTargeted(bool targeted) override;
  void SetCLIInfoEndpoint(const std::string& endpoint) override;
  void SetCheckCLIVersionDisabled(bool disabled) override;
  void SetCloudName(const std::string& name) override;
  void SetCloudType(const std::string& type) override;
  void SetColorEnabled(const std::string& enabled) override;
  void SetConsoleEndpoint(const std::string& endpoint) override;
  void SetHTTPTimeout(int64_t timeout) override;
  void SetIAMEndpoint(const std::string& endpoint) override;
  void SetIAMRefreshToken(const std::string& token) override;
  void SetIAMToken(const std::string& token) override;
  void SetLocale(const std::string& locale) override;
  void SetPluginRepo(const configuration::PluginRepo& repo) override;
  void SetRegion(const Region& region) override;
  void SetResourceGroup(const ResourceGroup& group) override;
  void SetSSLDisabled(bool disabled) override;
  void SetTrace(const std::string& trace) override;
  void SetUpdateCheckInterval(std::chrono::nanoseconds interval) override;
  void SetUpdateNotificationInterval(std::chrono::nanoseconds interval) override;
  void SetUpdateRetryCheckInterval(std::chrono::nanoseconds interval) override;
  void SetUsageStatsDisabled(bool disabled) override;
  std::string Trace() const override;
  void UnsetAPI() override;
  void UnsetPluginRepo(const std::string& name) override;
  std::chrono::nanoseconds UpdateCheckInterval() const override;
  std::chrono::nanoseconds UpdateNotificationInterval() const override;
  std::chrono::nanoseconds UpdateRetryCheckInterval() const override;
  bool UsageStatsDisabled() const override;
  std::string UserDisplayText() const override;
  std::string UserEmail() const override;

 private:
  template <class T>
  T Get(T NBConfigData::*field) const;
  template <class T>
  void Set(T NBConfigData::*field, T value);

  std::unique_ptr<nbConfig> nb_;
  std::unique_ptr<cfConfig> cf_;
  cfConfigWrapper cf_view_;
};

/// The host configuration of the files at ConfigFilePath and CFConfigFilePath of `env`;
/// `on_error` receives every load and save error.
std::unique_ptr<ReadWriter> NewCoreConfig(const base::Environment& env, ErrorHandler on_error);

/// The host configuration over two given persistors, the Cloud Foundry file's first. Nothing is
/// read here; a Cloud Foundry store that does not exist yet starts with the community repository.
std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> nb_persistor,
                                                       ErrorHandler on_error);

}  // namespace sdk::configuration
