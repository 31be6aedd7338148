/*
 * Presents the Cloud Foundry record as individual settings, reading and changing it through
 * callbacks given to Read and Write. Plain text settings share Text and SetText, which select the
 * field by member pointer, while the two tokens are stored through WriteRaw. Login state and user
 * details are not stored separately but derived from the access token. ClearSession and UnsetAPI
 * empty different fields, so neither does the work of the other.
 */
#include "sdk/configuration/cf_config.h"

#include "sdk/configuration/token_info.h"

namespace sdk::configuration {

using CFData = CFConfigData;

// The member pointer picks the field, so one reader serves every text getter; the value is copied
// out, and later writes don't change what the caller holds.
std::string cfConfigWrapper::Text(std::string CFData::*field) const {
  return cf_.Read([&](const CFData& d) { return d.*field; });
}

void cfConfigWrapper::SetText(std::string CFData::*field, const std::string& value) {
  // The callback captures the field and its own copy of the value, so it doesn't depend on the
  // caller's string.
  cf_.Write([field, value](CFData& d) { d.*field = value; });
}

std::string cfConfigWrapper::APIEndpoint() const { return Text(&CFData::Target); }
std::string cfConfigWrapper::APIVersion() const { return Text(&CFData::APIVersion); }
std::string cfConfigWrapper::AuthenticationEndpoint() const {
  return Text(&CFData::AuthorizationEndpoint);
}

void cfConfigWrapper::ClearSession() {
  // The tokens and both targets are emptied in a single Write, so they change together. Endpoints
  // and versions stay, and HasAPIEndpoint gives the same answer as before.
  cf_.Write([](CFData& d) {
    d.AccessToken.clear();
    d.RefreshToken.clear();
    d.OrganizationFields = OrganizationFields{};
    d.SpaceFields = SpaceFields{};
  });
}

OrganizationFields cfConfigWrapper::CurrentOrganization() const {
  return cf_.Read([](const CFData& d) { return d.OrganizationFields; });
}

SpaceFields cfConfigWrapper::CurrentSpace() const {
  return cf_.Read([](const CFData& d) { return d.SpaceFields; });
}

std::string cfConfigWrapper::DopplerEndpoint() const { return Text(&CFData::DopplerEndpoint); }

bool cfConfigWrapper::HasAPIEndpoint() const {
  // Both fields are required: a target without an API version still counts as no endpoint.
  return cf_.Read([](const CFData& d) { return !d.APIVersion.empty() && !d.Target.empty(); });
}

bool cfConfigWrapper::HasTargetedOrganization() const {
  // An organisation with a name but no GUID, or the reverse, doesn't count as targeted.
  return cf_.Read([](const CFData& d) {
    return !d.OrganizationFields.GUID.empty() && !d.OrganizationFields.Name.empty();
  });
}

bool cfConfigWrapper::HasTargetedSpace() const {
  return cf_.Read(
      [](const CFData& d) { return !d.SpaceFields.GUID.empty() && !d.SpaceFields.Name.empty(); });
}

// Tests only that an access token is stored; its expiry and validity are not examined, so an
// expired token still yields true.
bool cfConfigWrapper::IsLoggedIn() const { return !Text(&CFData::AccessToken).empty(); }
std::string cfConfigWrapper::LoggregatorEndpoint() const {
  return Text(&CFData::LoggregatorEndpoint);
}
std::string cfConfigWrapper::MinCFCLIVersion() const { return Text(&CFData::MinCLIVersion); }
std::string cfConfigWrapper::MinRecommendedCFCLIVersion() const {
  return Text(&CFData::MinRecommendedCLIVersion);
}
std::string cfConfigWrapper::RoutingAPIEndpoint() const {
  return Text(&CFData::RoutingAPIEndpoint);
}
std::string cfConfigWrapper::SSHOAuthClient() const { return Text(&CFData::SSHOAuthClient); }

void cfConfigWrapper::SetAPIEndpoint(const std::string& v) { SetText(&CFData::Target, v); }
void cfConfigWrapper::SetAPIVersion(const std::string& v) { SetText(&CFData::APIVersion, v); }
void cfConfigWrapper::SetAuthenticationEndpoint(const std::string& v) {
  SetText(&CFData::AuthorizationEndpoint, v);
}
void cfConfigWrapper::SetDopplerEndpoint(const std::string& v) {
  SetText(&CFData::DopplerEndpoint, v);
}
void cfConfigWrapper::SetLoggregatorEndpoint(const std::string& v) {
  SetText(&CFData::LoggregatorEndpoint, v);
}
void cfConfigWrapper::SetMinCFCLIVersion(const std::string& v) {
  SetText(&CFData::MinCLIVersion, v);
}
void cfConfigWrapper::SetMinRecommendedCFCLIVersion(const std::string& v) {
  SetText(&CFData::MinRecommendedCLIVersion, v);
}

void cfConfigWrapper::SetOrganization(const OrganizationFields& org) {
  // Replaces the whole organisation, so fields left empty in the argument become empty in the
  // record. The space target is not touched.
  cf_.Write([org](CFData& d) { d.OrganizationFields = org; });
}

void cfConfigWrapper::SetRoutingAPIEndpoint(const std::string& v) {
  SetText(&CFData::RoutingAPIEndpoint, v);
}
void cfConfigWrapper::SetSSHOAuthClient(const std::string& v) {
  SetText(&CFData::SSHOAuthClient, v);
}

void cfConfigWrapper::SetSpace(const SpaceFields& space) {
  // Replaces the whole space record and leaves the organisation as it is.
  cf_.Write([space](CFData& d) { d.SpaceFields = space; });
}

void cfConfigWrapper::SetUAAEndpoint(const std::string& v) { SetText(&CFData::UaaEndpoint, v); }

void cfConfigWrapper::SetUAARefreshToken(const std::string& token) {
  // Goes through WriteRaw instead of SetText, naming both the member and its key, because this
  // save has to keep the other keys of the file. The key must match the member it is paired with.
  cf_.WriteRaw(&CFData::RefreshToken, "RefreshToken", token);
}

void cfConfigWrapper::SetUAAToken(const std::string& token) {
  cf_.WriteRaw(&CFData::AccessToken, "AccessToken", token);
}

std::string cfConfigWrapper::UAAEndpoint() const { return Text(&CFData::UaaEndpoint); }
std::string cfConfigWrapper::UAARefreshToken() const { return Text(&CFData::RefreshToken); }
std::string cfConfigWrapper::UAAToken() const { return Text(&CFData::AccessToken); }

void cfConfigWrapper::UnsetAPI() {
  // Tokens, organisation, space, SSH client and minimum versions are left alone: afterwards
  // HasAPIEndpoint is false, while IsLoggedIn answers as before.
  cf_.Write([](CFData& d) {
    d.APIVersion.clear();
    d.Target.clear();
    d.AuthorizationEndpoint.clear();
    d.UaaEndpoint.clear();
    d.RoutingAPIEndpoint.clear();
    d.LoggregatorEndpoint.clear();
    d.DopplerEndpoint.clear();
  });
  // The Ventra target lives in the host record, so it needs writes of its own, separate from the
  // one above.
  nb_.Write([](NBConfigData& d) { d.VentraEnvID.clear(); });
  nb_.Write([](NBConfigData& d) { d.VentraTargeted = false; });
}

// The stored token is decoded again on each call, here and in the two methods below, so the
// answers follow SetUAAToken and ClearSession without a cache to refresh.
std::string cfConfigWrapper::UserEmail() const { return NewUAATokenInfo(UAAToken()).Email; }
std::string cfConfigWrapper::UserGUID() const { return NewUAATokenInfo(UAAToken()).UserGUID; }
std::string cfConfigWrapper::Username() const { return NewUAATokenInfo(UAAToken()).Username; }

}  // namespace sdk::configuration
