#include "sdk/configuration/repository.h"

#include <algorithm>
#include <cctype>

#include "base/strings.h"
#include "sdk/configuration/config_helpers.h"
#include "sdk/configuration/token_info.h"

namespace sdk::configuration {
namespace {

using D = NBConfigData;

}  // namespace

repository::repository(std::unique_ptr<nbConfig> nb, std::unique_ptr<cfConfig> cf)
    : nb_(std::move(nb)), cf_(std::move(cf)), cf_view_(*cf_, *nb_) {}

template <class T>
T repository::Get(T D::*field) const {
  return nb_->Read([&](const D& d) { return d.*field; });
}

template <class T>
void repository::Set(T D::*field, T value) {
  nb_->Write([&](D& d) { d.*field = std::move(value); });
}

std::string repository::APIEndpoint() const { return Get(&D::APIEndpoint); }
std::string repository::VentraEnvID() const { return Get(&D::VentraEnvID); }
std::string repository::CLIInfoEndpoint() const { return Get(&D::CLIInfoEndpoint); }
bool repository::CheckCLIVersionDisabled() const { return Get(&D::CheckCLIVersionDisabled); }

void repository::ClearSession() {
  nb_->Write([](D& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = Account{};
    d.ResourceGroup = ResourceGroup{};
  });
  cf_view_.ClearSession();
}

std::string repository::CloudName() const { return Get(&D::CloudName); }
std::string repository::CloudType() const { return Get(&D::CloudType); }
std::string repository::ColorEnabled() const { return Get(&D::ColorEnabled); }
std::string repository::ConsoleEndpoint() const { return Get(&D::ConsoleEndpoint); }
Account repository::CurrentAccount() const { return Get(&D::Account); }

Region repository::CurrentRegion() const {
  return nb_->Read([](const D& d) { return Region{d.RegionID, d.Region}; });
}

ResourceGroup repository::CurrentResourceGroup() const { return Get(&D::ResourceGroup); }
int64_t repository::HTTPTimeout() const { return Get(&D::HTTPTimeout); }
bool repository::HasAPIEndpoint() const { return !APIEndpoint().empty(); }
bool repository::HasTargetedAccount() const { return !CurrentAccount().GUID.empty(); }
bool repository::HasTargetedCF() const { return cf_view_.HasAPIEndpoint(); }
bool repository::HasTargetedVentra() const { return HasTargetedCF() && Get(&D::VentraTargeted); }
bool repository::HasTargetedPublicCF() const { return HasTargetedCF() && !Get(&D::VentraTargeted); }
bool repository::HasTargetedRegion() const { return !Get(&D::Region).empty(); }

bool repository::HasTargetedResourceGroup() const {
  ResourceGroup group = CurrentResourceGroup();
  return !group.GUID.empty() && !group.Name.empty();
}

std::string repository::IAMEndpoint() const { return Get(&D::IAMEndpoint); }
std::string repository::IAMID() const { return NewIAMTokenInfo(IAMToken()).IAMID; }
std::string repository::IAMRefreshToken() const { return Get(&D::IAMRefreshToken); }
std::string repository::IAMToken() const { return Get(&D::IAMToken); }
std::string repository::QASAccountID() const {
  return NewIAMTokenInfo(IAMToken()).Accounts.QASAccountID;
}

bool repository::IsLoggedIn() const { return !IAMToken().empty() || cf_view_.IsLoggedIn(); }

bool repository::IsLoggedInWithServiceID() const {
  std::string token = IAMToken();
  return !token.empty() && NewIAMTokenInfo(token).SubjectType == "ServiceId";
}

bool repository::IsSSLDisabled() const { return Get(&D::SSLDisabled); }
std::string repository::Locale() const { return Get(&D::Locale); }

std::optional<PluginRepo> repository::PluginRepo(const std::string& name) const {
  const std::string wanted = base::AsciiLower(name);
  return nb_->Read([&](const D& d) -> std::optional<configuration::PluginRepo> {
    for (const auto& repo : d.PluginRepos) {
      if (base::AsciiLower(repo.Name) == wanted) return repo;
    }
    return std::nullopt;
  });
}

std::vector<PluginRepo> repository::PluginRepos() const {
  return nb_->Read([](const D& d) {
    return std::vector<configuration::PluginRepo>(d.PluginRepos.begin(), d.PluginRepos.end());
  });
}

std::string repository::SDKVersion() const { return Get(&D::SDKVersion); }
void repository::SetAPIEndpoint(const std::string& v) { Set(&D::APIEndpoint, v); }
void repository::SetAccount(const Account& v) { Set(&D::Account, v); }
void repository::SetVentraEnvID(const std::string& v) { Set(&D::VentraEnvID, v); }
void repository::SetVentraTargeted(bool v) { Set(&D::VentraTargeted, v); }
void repository::SetCLIInfoEndpoint(const std::string& v) { Set(&D::CLIInfoEndpoint, v); }
void repository::SetCheckCLIVersionDisabled(bool v) { Set(&D::CheckCLIVersionDisabled, v); }
void repository::SetCloudName(const std::string& v) { Set(&D::CloudName, v); }
void repository::SetCloudType(const std::string& v) { Set(&D::CloudType, v); }

void repository::SetColorEnabled(const std::string& v) {
  Set(&D::ColorEnabled, v);
  cf_->Write([&](CFConfigData& d) { d.ColorEnabled = v; });
}

void repository::SetConsoleEndpoint(const std::string& v) { Set(&D::ConsoleEndpoint, v); }
void repository::SetHTTPTimeout(int64_t v) { Set(&D::HTTPTimeout, v); }
void repository::SetIAMEndpoint(const std::string& v) { Set(&D::IAMEndpoint, v); }

void repository::SetIAMRefreshToken(const std::string& token) {
  nb_->WriteRaw(&D::IAMRefreshToken, "IAMRefreshToken", token);
}

void repository::SetIAMToken(const std::string& token) {
  nb_->WriteRaw(&D::IAMToken, "IAMToken", token);
}

void repository::SetLocale(const std::string& v) {
  Set(&D::Locale, v);
  cf_->Write([&](CFConfigData& d) { d.Locale = v; });
}

void repository::SetPluginRepo(const configuration::PluginRepo& repo) {
  nb_->Write([&](D& d) {
    d.PluginRepos.push_back(repo);
    d.PluginRepos.SetPresent();
  });
}

void repository::SetRegion(const Region& region) {
  nb_->Write([&](D& d) {
    d.Region = region.Name;
    d.RegionID = region.MCCPID;
  });
}

void repository::SetResourceGroup(const ResourceGroup& v) { Set(&D::ResourceGroup, v); }

void repository::SetSSLDisabled(bool v) {
  Set(&D::SSLDisabled, v);
  cf_->Write([&](CFConfigData& d) { d.SSLDisabled = v; });
}

void repository::SetTrace(const std::string& v) {
  Set(&D::Trace, v);
  cf_->Write([&](CFConfigData& d) { d.Trace = v; });
}

void repository::SetUpdateCheckInterval(std::chrono::nanoseconds v) {
  Set(&D::UpdateCheckInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUpdateNotificationInterval(std::chrono::nanoseconds v) {
  Set(&D::UpdateNotificationInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUpdateRetryCheckInterval(std::chrono::nanoseconds v) {
  Set(&D::UpdateRetryCheckInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUsageStatsDisabled(bool v) { Set(&D::UsageStatsDisabled, v); }
std::string repository::Trace() const { return Get(&D::Trace); }

void repository::UnsetAPI() {
  nb_->Write([](D& d) {
    d.APIEndpoint.clear();
    d.Region.clear();
    d.RegionID.clear();
    d.ConsoleEndpoint.clear();
    d.IAMEndpoint.clear();
    d.CloudName.clear();
    d.CloudType.clear();
  });
  SetVentraTargeted(false);
  SetVentraEnvID("");
  cf_view_.UnsetAPI();
}

void repository::UnsetPluginRepo(const std::string& name) {
  const std::string wanted = base::AsciiLower(name);
  nb_->Write([&](D& d) {
    auto it = std::find_if(
        d.PluginRepos.begin(), d.PluginRepos.end(),
        [&](const configuration::PluginRepo& r) { return base::AsciiLower(r.Name) == wanted; });
    if (it != d.PluginRepos.end()) d.PluginRepos.erase(it);
  });
}

std::chrono::nanoseconds repository::UpdateCheckInterval() const {
  return std::chrono::nanoseconds(Get(&D::UpdateCheckInterval));
}
std::chrono::nanoseconds repository::UpdateNotificationInterval() const {
  return std::chrono::nanoseconds(Get(&D::UpdateNotificationInterval));
}
std::chrono::nanoseconds repository::UpdateRetryCheckInterval() const {
  return std::chrono::nanoseconds(Get(&D::UpdateRetryCheckInterval));
}
bool repository::UsageStatsDisabled() const { return Get(&D::UsageStatsDisabled); }

std::string repository::UserDisplayText() const {
  IAMTokenInfo info = NewIAMTokenInfo(IAMToken());
  return info.UserEmail.empty() ? info.Subject : info.UserEmail;
}

std::string repository::UserEmail() const {
  std::string email = NewIAMTokenInfo(IAMToken()).UserEmail;
  return email.empty() ? cf_view_.UserEmail() : email;
}

std::unique_ptr<ReadWriter> NewCoreConfig(const base::Environment& env, ErrorHandler on_error) {
  return NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(CFConfigFilePath(env)),
                                    std::make_unique<DiskPersistor>(ConfigFilePath(env)),
                                    std::move(on_error));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> nb_persistor,
                                                       ErrorHandler on_error) {
  auto nb = std::make_unique<nbConfig>(NewNBConfigData(), std::move(nb_persistor), on_error);
  CFConfigData cf_data = NewCFConfigData();
  if (!cf_persistor->Exists()) cf_data.PluginRepos = {CFCommunityRepo()};
  auto cf = std::make_unique<cfConfig>(std::move(cf_data), std::move(cf_persistor), on_error);
  return std::make_unique<repository>(std::move(nb), std::move(cf));
}

}  // namespace sdk::configuration
