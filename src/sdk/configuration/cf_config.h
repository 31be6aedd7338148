#pragma once
// The Cloud Foundry section of the host configuration, as the kit and its plug-ins see it.

#include <string>

#include "sdk/configuration/models.h"
#include "sdk/configuration/stored_record.h"

namespace sdk::configuration {

/// Reads and writes the Cloud Foundry login and targets.
class CFConfig {
 public:
  virtual ~CFConfig() = default;

  /// The Cloud Foundry API endpoint ("Target").
  virtual std::string APIEndpoint() const = 0;
  /// The Cloud Foundry API version.
  virtual std::string APIVersion() const = 0;
  /// The login server ("AuthorizationEndpoint").
  virtual std::string AuthenticationEndpoint() const = 0;
  /// Empties the tokens and the organisation and space targets (one save).
  virtual void ClearSession() = 0;
  /// The targeted organisation.
  virtual OrganizationFields CurrentOrganization() const = 0;
  /// The targeted space.
  virtual SpaceFields CurrentSpace() const = 0;
  /// The Doppler endpoint.
  virtual std::string DopplerEndpoint() const = 0;
  /// True when both the API version and the target are set.
  virtual bool HasAPIEndpoint() const = 0;
  /// True when the organisation's GUID and name are both set.
  virtual bool HasTargetedOrganization() const = 0;
  /// True when the space's GUID and name are both set.
  virtual bool HasTargetedSpace() const = 0;
  /// True when a UAA access token is stored.
  virtual bool IsLoggedIn() const = 0;
  /// The Loggregator endpoint.
  virtual std::string LoggregatorEndpoint() const = 0;
  /// The oldest Cloud Foundry CLI version supported ("MinCLIVersion").
  virtual std::string MinCFCLIVersion() const = 0;
  /// The recommended Cloud Foundry CLI version ("MinRecommendedCLIVersion").
  virtual std::string MinRecommendedCFCLIVersion() const = 0;
  /// The routing API endpoint.
  virtual std::string RoutingAPIEndpoint() const = 0;
  /// The OAuth client for SSH access.
  virtual std::string SSHOAuthClient() const = 0;
  /// Sets the API endpoint ("Target") and saves.
  virtual void SetAPIEndpoint(const std::string& endpoint) = 0;
  /// Sets the API version and saves.
  virtual void SetAPIVersion(const std::string& version) = 0;
  /// Sets the login server and saves.
  virtual void SetAuthenticationEndpoint(const std::string& endpoint) = 0;
  /// Sets the Doppler endpoint and saves.
  virtual void SetDopplerEndpoint(const std::string& endpoint) = 0;
  /// Sets the Loggregator endpoint and saves.
  virtual void SetLoggregatorEndpoint(const std::string& endpoint) = 0;
  /// Sets the oldest supported Cloud Foundry CLI version and saves.
  virtual void SetMinCFCLIVersion(const std::string& version) = 0;
  /// Sets the recommended Cloud Foundry CLI version and saves.
  virtual void SetMinRecommendedCFCLIVersion(const std::string& version) = 0;
  /// Sets the targeted organisation and saves.
  virtual void SetOrganization(const OrganizationFields& org) = 0;
  /// Sets the routing API endpoint and saves.
  virtual void SetRoutingAPIEndpoint(const std::string& endpoint) = 0;
  /// Sets the OAuth client for SSH access and saves.
  virtual void SetSSHOAuthClient(const std::string& client) = 0;
  /// Sets the targeted space and saves.
  virtual void SetSpace(const SpaceFields& space) = 0;
  /// Sets the UAA endpoint and saves.
  virtual void SetUAAEndpoint(const std::string& endpoint) = 0;
  /// Sets the UAA refresh token; the save keeps every key the file held.
  virtual void SetUAARefreshToken(const std::string& token) = 0;
  /// Sets the UAA access token; the save keeps every key the file held.
  virtual void SetUAAToken(const std::string& token) = 0;
  /// The UAA endpoint ("UaaEndpoint").
  virtual std::string UAAEndpoint() const = 0;
  /// The UAA refresh token ("RefreshToken").
  virtual std::string UAARefreshToken() const = 0;
  /// The UAA access token ("AccessToken").
  virtual std::string UAAToken() const = 0;
  /// Empties the API target and endpoints, and the Ventra target of the host file.
  virtual void UnsetAPI() = 0;
  /// Claim "email" of the UAA token.
  virtual std::string UserEmail() const = 0;
  /// Claim "user_id" of the UAA token.
  virtual std::string UserGUID() const = 0;
  /// Claim "user_name" of the UAA token.
  virtual std::string Username() const = 0;
};

/// The CFConfig over the Cloud Foundry record, with the host record for the Ventra target.
class cfConfigWrapper : public CFConfig {
 public:
  /// A view over `cf`; `nb` is changed by UnsetAPI. Both must outlive the view.
  cfConfigWrapper(cfConfig& cf, nbConfig& nb) : cf_(cf), nb_(nb) {}

  /// CFConfig operations, described there.
  std::string APIEndpoint() const override;
  std::string APIVersion() const override;
  std::string AuthenticationEndpoint() const override;
  void ClearSession() override;
  OrganizationFields CurrentOrganization() const override;
  SpaceFields CurrentSpace() const override;
  std::string DopplerEndpoint() const override;
  bool HasAPIEndpoint() const override;
  bool HasTargetedOrganization() const override;
  bool HasTargetedSpace() const override;
  bool IsLoggedIn() const override;
  std::string LoggregatorEndpoint() const override;
  std::string MinCFCLIVersion() const override;
  std::string MinRecommendedCFCLIVersion() const override;
  std::string RoutingAPIEndpoint() const override;
  std::string SSHOAuthClient() const override;
  void SetAPIEndpoint(const std::string& endpoint) override;
  void SetAPIVersion(const std::string& version) override;
  void SetAuthenticationEndpoint(const std::string& endpoint) override;
  void SetDopplerEndpoint(const std::string& endpoint) override;
  void SetLoggregatorEndpoint(const std::string& endpoint) override;
  void SetMinCFCLIVersion(const std::string& version) override;
  void SetMinRecommendedCFCLIVersion(const std::string& version) override;
  void SetOrganization(const OrganizationFields& org) override;
  void SetRoutingAPIEndpoint(const std::string& endpoint) override;
  void SetSSHOAuthClient(const std::string& client) override;
  void SetSpace(const SpaceFields& space) override;
  void SetUAAEndpoint(const std::string& endpoint) override;
  void SetUAARefreshToken(const std::string& token) override;
  void SetUAAToken(const std::string& token) override;
  std::string UAAEndpoint() const override;
  std::string UAARefreshToken() const override;
  std::string UAAToken() const override;
  void UnsetAPI() override;
  std::string UserEmail() const override;
  std::string UserGUID() const override;
  std::string Username() const override;

 private:
  std::string Text(std::string CFConfigData::*field) const;
  void SetText(std::string CFConfigData::*field, const std::string& value);

  cfConfig& cf_;
  nbConfig& nb_;
};

}  // namespace sdk::configuration
