#include "sdk/configuration/cf_config.h"

#include "sdk/configuration/token_info.h"

namespace sdk::configuration {

using D = CFConfigData;

std::string cfConfigWrapper::Text(std::string D::*field) const {
  return cf_.Read([&](const D& d) { return d.*field; });
}

void cfConfigWrapper::SetText(std::string D::*field, const std::string& value) {
  cf_.Write([&](D& d) { d.*field = value; });
}

std::string cfConfigWrapper::APIEndpoint() const { return Text(&D::Target); }
std::string cfConfigWrapper::APIVersion() const { return Text(&D::APIVersion); }
std::string cfConfigWrapper::AuthenticationEndpoint() const {
  return Text(&D::AuthorizationEndpoint);
}

void cfConfigWrapper::ClearSession() {
  cf_.Write([](D& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = OrganizationFields{};
    d.SpaceFields = SpaceFields{};
  });
}

OrganizationFields cfConfigWrapper::CurrentOrganization() const {
  return cf_.Read([](const D& d) { return d.OrganizationFields; });
}

SpaceFields cfConfigWrapper::CurrentSpace() const {
  return cf_.Read([](const D& d) { return d.SpaceFields; });
}

std::string cfConfigWrapper::DopplerEndpoint() const { return Text(&D::DopplerEndpoint); }

bool cfConfigWrapper::HasAPIEndpoint() const {
  return cf_.Read([](const D& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}

bool cfConfigWrapper::HasTargetedOrganization() const {
  return cf_.Read([](const D& d) {
    return !d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty();
  });
}

bool cfConfigWrapper::HasTargetedSpace() const {
  return cf_.Read(
      [](const D& d) { return !d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty(); });
}

bool cfConfigWrapper::IsLoggedIn() const { return !Text(&D::AccessToken).empty(); }
std::string cfConfigWrapper::LoggregatorEndpoint() const { return Text(&D::LoggregatorEndpoint); }
std::string cfConfigWrapper::MinCFCLIVersion() const { return Text(&D::MinCLIVersion); }
std::string cfConfigWrapper::MinRecommendedCFCLIVersion() const {
  return Text(&D::MinRecommendedCLIVersion);
}
std::string cfConfigWrapper::RoutingAPIEndpoint() const { return Text(&D::RoutingAPIEndpoint); }
std::string cfConfigWrapper::SSHOAuthClient() const { return Text(&D::SSHOAuthClient); }

void cfConfigWrapper::SetAPIEndpoint(const std::string& v) { SetText(&D::Target, v); }
void cfConfigWrapper::SetAPIVersion(const std::string& v) { SetText(&D::APIVersion, v); }
void cfConfigWrapper::SetAuthenticationEndpoint(const std::string& v) {
  SetText(&D::AuthorizationEndpoint, v);
}
void cfConfigWrapper::SetDopplerEndpoint(const std::string& v) { SetText(&D::DopplerEndpoint, v); }
void cfConfigWrapper::SetLoggregatorEndpoint(const std::string& v) {
  SetText(&D::LoggregatorEndpoint, v);
}
void cfConfigWrapper::SetMinCFCLIVersion(const std::string& v) { SetText(&D::MinCLIVersion, v); }
void cfConfigWrapper::SetMinRecommendedCFCLIVersion(const std::string& v) {
  SetText(&D::MinRecommendedCLIVersion, v);
}

void cfConfigWrapper::SetOrganization(const OrganizationFields& org) {
  cf_.Write([&](D& d) { d.OrganizationFields = org; });
}

void cfConfigWrapper::SetRoutingAPIEndpoint(const std::string& v) {
  SetText(&D::RoutingAPIEndpoint, v);
}
void cfConfigWrapper::SetSSHOAuthClient(const std::string& v) { SetText(&D::SSHOAuthClient, v); }

void cfConfigWrapper::SetSpace(const SpaceFields& space) {
  cf_.Write([&](D& d) { d.SpaceFields = space; });
}

void cfConfigWrapper::SetUAAEndpoint(const std::string& v) { SetText(&D::UaaEndpoint, v); }

void cfConfigWrapper::SetUAARefreshToken(const std::string& token) {
  cf_.WriteRaw(&D::RefreshToken, "RefreshToken", token);
}

void cfConfigWrapper::SetUAAToken(const std::string& token) {
  cf_.WriteRaw(&D::AccessToken, "AccessToken", token);
}

std::string cfConfigWrapper::UAAEndpoint() const { return Text(&D::UaaEndpoint); }
std::string cfConfigWrapper::UAARefreshToken() const { return Text(&D::RefreshToken); }
std::string cfConfigWrapper::UAAToken() const { return Text(&D::AccessToken); }

void cfConfigWrapper::UnsetAPI() {
  cf_.Write([](D& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
  nb_.Write([](NBConfigData& d) { d.VentraEnvID.clear(); });
  nb_.Write([](NBConfigData& d) { d.VentraTargeted = false; });
}

std::string cfConfigWrapper::UserEmail() const { return NewUAATokenInfo(UAAToken()).Email; }
std::string cfConfigWrapper::UserGUID() const { return NewUAATokenInfo(UAAToken()).UserGUID; }
std::string cfConfigWrapper::Username() const { return NewUAATokenInfo(UAAToken()).Username; }

}  // namespace sdk::configuration
