#pragma once
// What a running plug-in knows about its surroundings: the signed-in user's login state, tokens,
// targets and settings from the host configuration, environment overrides set by the host, the
// plug-in's own directory and configuration store, and token refresh.

#include <memory>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "base/error.h"
#include "sdk/configuration/models.h"
#include "sdk/configuration/read_writer.h"
#include "sdk/plugin/plugin_config.h"

namespace sdk::plugin {

/// The targeted account.
using Account = configuration::Account;
/// The targeted region.
using Region = configuration::Region;
/// The targeted resource group.
using ResourceGroup = configuration::ResourceGroup;
/// The targeted Cloud Foundry organisation.
using OrganizationFields = configuration::OrganizationFields;
/// The targeted Cloud Foundry space.
using SpaceFields = configuration::SpaceFields;
/// The quota of a Cloud Foundry organisation.
using QuotaFields = configuration::QuotaFields;

/// A token pair issued by a token service.
struct RefreshedToken {
  /// The token type, e.g. "Bearer".
  std::string TokenType;
  std::string AccessToken;
  std::string RefreshToken;
};

/// Exchanges a refresh token for new tokens at the IAM or UAA token service.
class TokenRefresher {
 public:
  virtual ~TokenRefresher() = default;
  /// Asks the IAM service at `iam_endpoint` (token address `iam_endpoint` + "/identity/token")
  /// for new tokens with a refresh-token grant.
  virtual base::Result<RefreshedToken> RefreshIAM(const std::string& iam_endpoint,
                                                  const std::string& refresh_token) = 0;
  /// Asks the UAA service at `uaa_endpoint` (client "cf", empty secret) for new tokens with a
  /// refresh-token grant.
  virtual base::Result<RefreshedToken> RefreshUAA(const std::string& uaa_endpoint,
                                                  const std::string& refresh_token) = 0;
};

/// The Cloud Foundry login and targets, as a plug-in sees them.
class CFContext {
 public:
  virtual ~CFContext() = default;
  /// The Cloud Foundry API endpoint.
  virtual std::string APIEndpoint() const = 0;
  /// The Cloud Foundry API version.
  virtual std::string APIVersion() const = 0;
  /// The targeted organisation.
  virtual OrganizationFields CurrentOrganization() const = 0;
  /// The targeted space.
  virtual SpaceFields CurrentSpace() const = 0;
  /// The Doppler endpoint.
  virtual std::string DopplerEndpoint() const = 0;
  /// True when both the API version and the endpoint are set.
  virtual bool HasAPIEndpoint() const = 0;
  /// True when an organisation is targeted.
  virtual bool HasTargetedOrganization() const = 0;
  /// True when a space is targeted.
  virtual bool HasTargetedSpace() const = 0;
  /// True when a UAA access token is stored.
  virtual bool IsLoggedIn() const = 0;
  /// Gets new UAA tokens, stores them and returns the new authorization value.
  virtual base::Result<std::string> RefreshUAAToken() = 0;
  /// The UAA endpoint.
  virtual std::string UAAEndpoint() const = 0;
  /// The UAA refresh token.
  virtual std::string UAARefreshToken() const = 0;
  /// The UAA access token.
  virtual std::string UAAToken() const = 0;
  /// The UAA token's e-mail claim.
  virtual std::string UserEmail() const = 0;
  /// The UAA token's user id claim.
  virtual std::string UserGUID() const = 0;
  /// The UAA token's user name claim.
  virtual std::string Username() const = 0;
};

/// Everything a running plug-in reads about the user, the host and itself.
class PluginContext {
 public:
  virtual ~PluginContext() = default;
  /// The cloud API endpoint (the Cloud Foundry one for files of hosts before kit 0.1.1).
  virtual std::string APIEndpoint() const = 0;
  /// The Cloud Foundry login and targets.
  virtual CFContext& CF() = 0;
  /// The targeted Ventra environment's identifier.
  virtual std::string VentraEnvID() const = 0;
  /// The host CLI's command name from SKYCTL_CLI or NIMBRA_CLI; "" when unset.
  virtual std::string CLIName() const = 0;
  /// Name of the targeted cloud.
  virtual std::string CloudName() const = 0;
  /// Kind of the targeted cloud.
  virtual std::string CloudType() const = 0;
  /// Colour setting: SKYCTL_COLOR or NIMBRA_COLOR, else the host configuration's.
  virtual std::string ColorEnabled() const = 0;
  /// The namespace the host started the plug-in under; "" when unset.
  virtual std::string CommandNamespace() const = 0;
  /// Web console address.
  virtual std::string ConsoleEndpoint() const = 0;
  /// The targeted account.
  virtual Account CurrentAccount() const = 0;
  /// The targeted region.
  virtual Region CurrentRegion() const = 0;
  /// The targeted resource group.
  virtual ResourceGroup CurrentResourceGroup() const = 0;
  /// HTTP time-out setting of the host.
  virtual int64_t HTTPTimeout() const = 0;
  /// True when APIEndpoint is not empty.
  virtual bool HasAPIEndpoint() const = 0;
  /// True when an account is targeted.
  virtual bool HasTargetedAccount() const = 0;
  /// True when Cloud Foundry is targeted.
  virtual bool HasTargetedCF() const = 0;
  /// True when a Ventra Cloud Foundry environment is targeted.
  virtual bool HasTargetedVentra() const = 0;
  /// True when public Cloud Foundry is targeted.
  virtual bool HasTargetedPublicCF() const = 0;
  /// True when a region is targeted.
  virtual bool HasTargetedRegion() const = 0;
  /// True when a resource group is targeted.
  virtual bool HasTargetedResourceGroup() const = 0;
  /// The IAM service address.
  virtual std::string IAMEndpoint() const = 0;
  /// The IAM refresh token.
  virtual std::string IAMRefreshToken() const = 0;
  /// The IAM authorization value (token type, a blank, the access token).
  virtual std::string IAMToken() const = 0;
  /// The IAM token's QAS account claim.
  virtual std::string QASAccountID() const = 0;
  /// True when the user is signed in.
  virtual bool IsLoggedIn() const = 0;
  /// True when the user is signed in with a service ID.
  virtual bool IsLoggedInWithServiceID() const = 0;
  /// Whether certificate checks are switched off.
  virtual bool IsSSLDisabled() const = 0;
  /// The user's chosen locale.
  virtual std::string Locale() const = 0;
  /// The plug-in's own configuration store.
  virtual sdk::plugin::PluginConfig& PluginConfig() = 0;
  /// The plug-in's directory.
  virtual std::string PluginDirectory() const = 0;
  /// Gets new IAM tokens, stores them in the host configuration and returns the new
  /// authorization value.
  virtual base::Result<std::string> RefreshIAMToken() = 0;
  /// Trace setting: SKYCTL_TRACE or NIMBRA_TRACE, else the host configuration's.
  virtual std::string Trace() const = 0;
  /// The signed-in user's e-mail address.
  virtual std::string UserEmail() const = 0;
  /// False when the host's version checks are switched off.
  virtual bool VersionCheckEnabled() const = 0;
};

/// The CFContext over the host configuration's Cloud Foundry section.
class cfConfigWrapper : public CFContext {
 public:
  /// A view over `cf` (which must outlive it); refreshes go through `refresher` when given.
  cfConfigWrapper(configuration::CFConfig& cf, std::shared_ptr<TokenRefresher> refresher)
      : cf_(cf), refresher_(std::move(refresher)) {}

  /// CFContext operations, described there; RefreshUAAToken also needs a refresher.
  std::string APIEndpoint() const override { return cf_.APIEndpoint(); }
  std::string APIVersion() const override { return cf_.APIVersion(); }
  OrganizationFields CurrentOrganization() const override { return cf_.CurrentOrganization(); }
  SpaceFields CurrentSpace() const override { return cf_.CurrentSpace(); }
  std::string DopplerEndpoint() const override { return cf_.DopplerEndpoint(); }
  bool HasAPIEndpoint() const override { return cf_.HasAPIEndpoint(); }
  bool HasTargetedOrganization() const override { return cf_.HasTargetedOrganization(); }
  bool HasTargetedSpace() const override { return cf_.HasTargetedSpace(); }
  bool IsLoggedIn() const override { return cf_.IsLoggedIn(); }
  base::Result<std::string> RefreshUAAToken() override;
  std::string UAAEndpoint() const override { return cf_.UAAEndpoint(); }
  std::string UAARefreshToken() const override { return cf_.UAARefreshToken(); }
  std::string UAAToken() const override { return cf_.UAAToken(); }
  std::string UserEmail() const override { return cf_.UserEmail(); }
  std::string UserGUID() const override { return cf_.UserGUID(); }
  std::string Username() const override { return cf_.Username(); }

 private:
  configuration::CFConfig& cf_;
  std::shared_ptr<TokenRefresher> refresher_;
};

/// The PluginContext over a host configuration, for the plug-in at one directory.
class pluginContext : public PluginContext {
 public:
  /// A context for the plug-in at `plugin_path`; its store is `plugin_path`/config.json. The
  /// host's variables are read from `env`, which must outlive the context.
  pluginContext(std::string plugin_path, std::unique_ptr<configuration::ReadWriter> config,
                std::shared_ptr<TokenRefresher> refresher, const base::Environment& env);

  /// PluginContext operations, described there.
  std::string APIEndpoint() const override;
  CFContext& CF() override { return cf_; }
  std::string VentraEnvID() const override { return config_->VentraEnvID(); }
  std::string CLIName() const override;
  std::string CloudName() const override { return config_->CloudName(); }
  std::string CloudType() const override { return config_->CloudType(); }
  std::string ColorEnabled() const override;
  std::string CommandNamespace() const override;
  std::string ConsoleEndpoint() const override { return config_->ConsoleEndpoint(); }
  Account CurrentAccount() const override { return config_->CurrentAccount(); }
  Region CurrentRegion() const override { return config_->CurrentRegion(); }
  ResourceGroup CurrentResourceGroup() const override { return config_->CurrentResourceGroup(); }
  int64_t HTTPTimeout() const override { return config_->HTTPTimeout(); }
  bool HasAPIEndpoint() const override { return !APIEndpoint().empty(); }
  bool HasTargetedAccount() const override { return config_->HasTargetedAccount(); }
  bool HasTargetedCF() const override { return config_->HasTargetedCF(); }
  bool HasTargetedVentra() const override { return config_->HasTargetedVentra(); }
  bool HasTargetedPublicCF() const override { return config_->HasTargetedPublicCF(); }
  bool HasTargetedRegion() const override { return config_->HasTargetedRegion(); }
  bool HasTargetedResourceGroup() const override { return config_->HasTargetedResourceGroup(); }
  std::string IAMEndpoint() const override { return config_->IAMEndpoint(); }
  std::string IAMRefreshToken() const override { return config_->IAMRefreshToken(); }
  std::string IAMToken() const override { return config_->IAMToken(); }
  std::string QASAccountID() const override { return config_->QASAccountID(); }
  bool IsLoggedIn() const override { return config_->IsLoggedIn(); }
  bool IsLoggedInWithServiceID() const override { return config_->IsLoggedInWithServiceID(); }
  bool IsSSLDisabled() const override { return config_->IsSSLDisabled(); }
  std::string Locale() const override { return config_->Locale(); }
  sdk::plugin::PluginConfig& PluginConfig() override { return *plugin_config_; }
  std::string PluginDirectory() const override { return plugin_path_; }
  base::Result<std::string> RefreshIAMToken() override;
  std::string Trace() const override;
  std::string UserEmail() const override { return config_->UserEmail(); }
  bool VersionCheckEnabled() const override { return !config_->CheckCLIVersionDisabled(); }

  /// The host configuration behind the context (every ReadWriter operation).
  configuration::ReadWriter& HostConfig() { return *config_; }

 private:
  std::string plugin_path_;
  std::unique_ptr<configuration::ReadWriter> config_;
  std::unique_ptr<sdk::plugin::PluginConfig> plugin_config_;
  std::shared_ptr<TokenRefresher> refresher_;
  cfConfigWrapper cf_;
  const base::Environment& env_;
};

/// The context for the plug-in at `plugin_path` over `config`; its store is created empty and
/// loaded on first use. Without a refresher, token refreshes fail. `env` must outlive it.
std::unique_ptr<pluginContext> createPluginContext(
    const std::string& plugin_path, std::unique_ptr<configuration::ReadWriter> config,
    const base::Environment& env, std::shared_ptr<TokenRefresher> refresher = nullptr);

/// The context for the plug-in `name` over the host configuration files that `env` points to.
/// A configuration file that cannot be read or written stops the process with
/// "configuration error: <reason>". `env` must outlive the context.
std::unique_ptr<PluginContext> InitPluginContext(
    const std::string& name, const base::Environment& env,
    std::shared_ptr<TokenRefresher> refresher = nullptr);

/// Compares two dotted version texts part by part as decimal numbers (a missing or non-numeric
/// part counts as 0): -1, 0 or 1.
int compareVersion(std::string_view left, std::string_view right);

}  // namespace sdk::plugin
