/*
 * Implements ReadWriter over two stores: nb_ for the host file and cf_ for the Cloud Foundry file.
 * Most getters and setters pass a pointer to a data field to Get or Set, which run a small
 * callback inside the store's Read or Write. Settings common to both files are written to each in
 * turn, while sign-out and forgetting the API hand the Cloud Foundry half to cf_view_. Identity
 * questions are answered by decoding the stored IAM token on each call. The factories at the end
 * build both stores and join them.
 */
#include "sdk/configuration/repository.h"

#include <algorithm>
#include <cctype>

#include "base/strings.h"
#include "sdk/configuration/config_helpers.h"
#include "sdk/configuration/token_info.h"

namespace sdk::configuration {
namespace {

using NBData = NBConfigData;

}  // namespace

// Both pointers must be non-null, since cf_view_ is built from the objects they own. Members are
// initialised in the order the class declares them, so cf_view_ has to be declared after nb_ and
// cf_.
repository::repository(std::unique_ptr<nbConfig> nb, std::unique_ptr<cfConfig> cf)
    : nb_(std::move(nb)), cf_(std::move(cf)), cf_view_(*cf_, *nb_) {}

// The callback returns the field by value, so callers hold their own copy and no reference into
// the store's data.
template <class T>
T repository::Get(T NBData::*field) const {
  return nb_->Read([&](const NBData& d) { return d.*field; });
}

// T is deduced from both arguments, and the two must agree exactly: a string literal for a
// std::string field does not compile. The callback owns its copy of the value.
template <class T>
void repository::Set(T NBData::*field, T value) {
  nb_->Write([field, value = std::move(value)](NBData& d) { d.*field = value; });
}

std::string repository::APIEndpoint() const { return Get(&NBData::APIEndpoint); }
std::string repository::VentraEnvID() const { return Get(&NBData::VentraEnvID); }
std::string repository::CLIInfoEndpoint() const { return Get(&NBData::CLIInfoEndpoint); }
bool repository::CheckCLIVersionDisabled() const { return Get(&NBData::CheckCLIVersionDisabled); }

// The host fields are emptied in a single Write, so they change together. Endpoint, region and
// cloud name are not touched here, which leaves the host's target in place for the next sign-in.
void repository::ClearSession() {
  nb_->Write([](NBData& d) {
    d.IAMToken.clear();
    d.IAMRefreshToken.clear();
    d.Account = Account{};
    d.ResourceGroup = ResourceGroup{};
  });
  cf_view_.ClearSession();
}

std::string repository::CloudName() const { return Get(&NBData::CloudName); }
std::string repository::CloudType() const { return Get(&NBData::CloudType); }
std::string repository::ColorEnabled() const { return Get(&NBData::ColorEnabled); }
std::string repository::ConsoleEndpoint() const { return Get(&NBData::ConsoleEndpoint); }
Account repository::CurrentAccount() const { return Get(&NBData::Account); }

Region repository::CurrentRegion() const {
  // Id first, then name, by position; SetRegion does the reverse mapping. One Read supplies both,
  // so they belong to the same state.
  return nb_->Read([](const NBData& d) { return Region{d.RegionID, d.Region}; });
}

ResourceGroup repository::CurrentResourceGroup() const { return Get(&NBData::ResourceGroup); }
int64_t repository::HTTPTimeout() const { return Get(&NBData::HTTPTimeout); }
bool repository::HasAPIEndpoint() const { return !APIEndpoint().empty(); }
bool repository::HasTargetedAccount() const { return !CurrentAccount().GUID.empty(); }
bool repository::HasTargetedCF() const { return cf_view_.HasAPIEndpoint(); }
// Needs the Cloud Foundry endpoint as well as the flag. With an endpoint set, the flag decides
// between this and HasTargetedPublicCF; without one, both are false even if the flag is on.
bool repository::HasTargetedVentra() const {
  return HasTargetedCF() && Get(&NBData::VentraTargeted);
}
bool repository::HasTargetedPublicCF() const {
  return HasTargetedCF() && !Get(&NBData::VentraTargeted);
}
// Looks at the name alone; a stored region id without a name does not count as a target.
bool repository::HasTargetedRegion() const { return !Get(&NBData::Region).empty(); }

bool repository::HasTargetedResourceGroup() const {
  ResourceGroup group = CurrentResourceGroup();
  return !group.GUID.empty() && !group.Name.empty();
}

std::string repository::IAMEndpoint() const { return Get(&NBData::IAMEndpoint); }
std::string repository::IAMID() const { return NewIAMTokenInfo(IAMToken()).IAMID; }
std::string repository::IAMRefreshToken() const { return Get(&NBData::IAMRefreshToken); }
std::string repository::IAMToken() const { return Get(&NBData::IAMToken); }
std::string repository::QASAccountID() const {
  return NewIAMTokenInfo(IAMToken()).Accounts.QASAccountID;
}

// A non-empty IAM token is enough; it is not decoded here. The Cloud Foundry side is asked only
// when there is none.
bool repository::IsLoggedIn() const { return !IAMToken().empty() || cf_view_.IsLoggedIn(); }

bool repository::IsLoggedInWithServiceID() const {
  // Fetched once, so the emptiness test and the decoding see the same token.
  std::string token = IAMToken();
  return !token.empty() && NewIAMTokenInfo(token).SubjectType == "ServiceId";
}

bool repository::IsSSLDisabled() const { return Get(&NBData::SSLDisabled); }
std::string repository::Locale() const { return Get(&NBData::Locale); }

// Gives a copy of the first match in list order. Inside the body the bare name PluginRepo means
// this method, hence the qualified type, and the callback spells out its return type because its
// two returns differ.
std::optional<PluginRepo> repository::PluginRepo(const std::string& name) const {
  const std::string wanted = base::AsciiLower(name);
  return nb_->Read([&](const NBData& d) -> std::optional<configuration::PluginRepo> {
    for (const auto& repo : d.PluginRepos) {
      if (base::AsciiLower(repo.Name) == wanted) return repo;
    }
    return std::nullopt;
  });
}

std::vector<PluginRepo> repository::PluginRepos() const {
  return nb_->Read([](const NBData& d) {
    // Copies the elements out of the store's own list type into a plain vector, so changes made by
    // the caller do not reach the configuration.
    return std::vector<configuration::PluginRepo>(d.PluginRepos.begin(), d.PluginRepos.end());
  });
}

std::string repository::SDKVersion() const { return Get(&NBData::SDKVersion); }
void repository::SetAPIEndpoint(const std::string& v) { Set(&NBData::APIEndpoint, v); }
void repository::SetAccount(const Account& v) { Set(&NBData::Account, v); }
void repository::SetVentraEnvID(const std::string& v) { Set(&NBData::VentraEnvID, v); }
void repository::SetVentraTargeted(bool v) { Set(&NBData::VentraTargeted, v); }
void repository::SetCLIInfoEndpoint(const std::string& v) { Set(&NBData::CLIInfoEndpoint, v); }
void repository::SetCheckCLIVersionDisabled(bool v) { Set(&NBData::CheckCLIVersionDisabled, v); }
void repository::SetCloudName(const std::string& v) { Set(&NBData::CloudName, v); }
void repository::SetCloudType(const std::string& v) { Set(&NBData::CloudType, v); }

// The two files are saved one after the other, host file first, not as one step. SetLocale,
// SetSSLDisabled and SetTrace follow the same pattern.
void repository::SetColorEnabled(const std::string& v) {
  Set(&NBData::ColorEnabled, v);
  cf_->Write([v](CFConfigData& d) { d.ColorEnabled = v; });
}

void repository::SetConsoleEndpoint(const std::string& v) { Set(&NBData::ConsoleEndpoint, v); }
void repository::SetHTTPTimeout(int64_t v) { Set(&NBData::HTTPTimeout, v); }
void repository::SetIAMEndpoint(const std::string& v) { Set(&NBData::IAMEndpoint, v); }

void repository::SetIAMRefreshToken(const std::string& token) {
  // The field and the key text must name the same setting; the compiler cannot check that they
  // match.
  nb_->WriteRaw(&NBData::IAMRefreshToken, "IAMRefreshToken", token);
}

void repository::SetIAMToken(const std::string& token) {
  nb_->WriteRaw(&NBData::IAMToken, "IAMToken", token);
}

void repository::SetLocale(const std::string& v) {
  Set(&NBData::Locale, v);
  cf_->Write([v](CFConfigData& d) { d.Locale = v; });
}

void repository::SetPluginRepo(const configuration::PluginRepo& repo) {
  nb_->Write([repo](NBData& d) {
    // A name already in the list is added again. PluginRepo then still finds the older entry, and
    // UnsetPluginRepo removes that one first, after which the newer entry shows.
    d.PluginRepos.push_back(repo);
    d.PluginRepos.SetPresent();
  });
}

void repository::SetRegion(const Region& region) {
  // Name and id change in one Write, so a new name is not stored beside the old id.
  nb_->Write([region](NBData& d) {
    d.Region = region.Name;
    d.RegionID = region.MCCPID;
  });
}

void repository::SetResourceGroup(const ResourceGroup& v) { Set(&NBData::ResourceGroup, v); }

void repository::SetSSLDisabled(bool v) {
  Set(&NBData::SSLDisabled, v);
  cf_->Write([v](CFConfigData& d) { d.SSLDisabled = v; });
}

void repository::SetTrace(const std::string& v) {
  Set(&NBData::Trace, v);
  cf_->Write([v](CFConfigData& d) { d.Trace = v; });
}

void repository::SetUpdateCheckInterval(std::chrono::nanoseconds v) {
  // Stored as a count of nanoseconds: 24 hours becomes 86400000000000. The cast gives Set the
  // exact type of the field, as the count's own type may be a different 64-bit integer and
  // deduction would fail.
  Set(&NBData::UpdateCheckInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUpdateNotificationInterval(std::chrono::nanoseconds v) {
  Set(&NBData::UpdateNotificationInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUpdateRetryCheckInterval(std::chrono::nanoseconds v) {
  Set(&NBData::UpdateRetryCheckInterval, static_cast<int64_t>(v.count()));
}
void repository::SetUsageStatsDisabled(bool v) { Set(&NBData::UsageStatsDisabled, v); }
std::string repository::Trace() const { return Get(&NBData::Trace); }

// Tokens, account and resource group in the host data stay, unlike in ClearSession. The two setter
// calls are Writes of their own, so the host data is changed in three steps before the Cloud
// Foundry side follows.
void repository::UnsetAPI() {
  nb_->Write([](NBData& d) {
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
  nb_->Write([wanted](NBData& d) {
    auto it = std::find_if(
        d.PluginRepos.begin(), d.PluginRepos.end(),
        [&](const configuration::PluginRepo& r) { return base::AsciiLower(r.Name) == wanted; });
    // Erasing at end() is undefined, so an unknown name leaves the list alone; the Write itself
    // still takes place.
    if (it != d.PluginRepos.end()) d.PluginRepos.erase(it);
  });
}

std::chrono::nanoseconds repository::UpdateCheckInterval() const {
  return std::chrono::nanoseconds(Get(&NBData::UpdateCheckInterval));
}
std::chrono::nanoseconds repository::UpdateNotificationInterval() const {
  return std::chrono::nanoseconds(Get(&NBData::UpdateNotificationInterval));
}
std::chrono::nanoseconds repository::UpdateRetryCheckInterval() const {
  return std::chrono::nanoseconds(Get(&NBData::UpdateRetryCheckInterval));
}
bool repository::UsageStatsDisabled() const { return Get(&NBData::UsageStatsDisabled); }

// Decodes the token once for both claims. Unlike UserEmail, this falls back to the token's subject
// and does not consult the Cloud Foundry side.
std::string repository::UserDisplayText() const {
  IAMTokenInfo info = NewIAMTokenInfo(IAMToken());
  return info.UserEmail.empty() ? info.Subject : info.UserEmail;
}

std::string repository::UserEmail() const {
  std::string email = NewIAMTokenInfo(IAMToken()).UserEmail;
  return email.empty() ? cf_view_.UserEmail() : email;
}

std::unique_ptr<ReadWriter> NewCoreConfig(const base::Environment& env, ErrorHandler on_error) {
  // Cloud Foundry persistor first, host persistor second. Both have the same type, so swapping
  // them would compile and cross the two files.
  return NewCoreConfigFromPersistor(std::make_unique<DiskPersistor>(CFConfigFilePath(env)),
                                    std::make_unique<DiskPersistor>(ConfigFilePath(env)),
                                    std::move(on_error));
}

std::unique_ptr<ReadWriter> NewCoreConfigFromPersistor(std::unique_ptr<Persistor> cf_persistor,
                                                       std::unique_ptr<Persistor> nb_persistor,
                                                       ErrorHandler on_error) {
  // The handler goes to both stores, so it must not be moved into the first.
  auto nb = std::make_unique<nbConfig>(NewNBConfigData(), std::move(nb_persistor), on_error);
  CFConfigData cf_data = NewCFConfigData();
  // Only a missing Cloud Foundry file gets the community repository as its starting list. The
  // question has to come before the next line, which moves the persistor away and leaves this
  // pointer null.
  if (!cf_persistor->Exists()) cf_data.PluginRepos = {CFCommunityRepo()};
  auto cf = std::make_unique<cfConfig>(std::move(cf_data), std::move(cf_persistor), on_error);
  return std::make_unique<repository>(std::move(nb), std::move(cf));
}

}  // namespace sdk::configuration
