/*
 * Prepares the directory a host CLI starts from when it should use the sandbox. WriteHostConfig
 * creates the directory and fills its JSON configuration from the data set's user, the service
 * address and a token issued by the caller; WriteAuthorityCertificate adds the certificate for an
 * HTTPS run and counts on that directory being there. Failures to create or write come back as
 * errors for the caller to report.
 */
#include "sandbox/host_config.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "sdk/configuration/persistor.h"
#include "settings/settings.h"

namespace sandbox {

base::Error WriteHostConfig(const std::string& dir, const std::string& base_url,
                            const DataSet& data, const std::string& access_token,
                            const std::string& locale) {
  namespace fs = std::filesystem;
  std::error_code ec;
  // The overload with an error code reports through ec instead of throwing. A directory that
  // already exists leaves ec clear, so a repeated run passes.
  fs::create_directories(dir, ec);
  if (ec) return base::Error::New("cannot create " + dir + ": " + ec.message());

  const Identity& user = data.User;
  // Every key of the host's file, in the host's order.
  nlohmann::ordered_json config = {
      {"APIEndpoint", base_url},
      {"ConsoleEndpoint", ""},
      {"CloudType", "public"},
      {"CloudName", "sandbox"},
      {"Region", user.Region},
      {"RegionID", "orvane:sandbox:" + user.Region},
      {"IAMEndpoint", base_url},
      {"IAMToken", "Bearer " + access_token},
      {"IAMRefreshToken", data.RefreshToken},
      {"Account",
       {{"GUID", user.AccountID}, {"Name", user.AccountName}, {"Owner", user.UserEmail}}},
      {"ResourceGroup",
       {{"GUID", user.ResourceGroupID},
        {"Name", user.ResourceGroupName},
        {"State", "ACTIVE"},
        {"Default", true},
        {"QuotaID", ""}}},
      {"VentraTargeted", false},
      {"VentraEnvID", ""},
      {"PluginRepos",
       nlohmann::ordered_json::array({{{"Name", "Orvane Cloud"}, {"URL", base_url}}})},
      {"SSLDisabled", false},
      {"Locale", locale},
      {"Trace", ""},
      {"ColorEnabled", ""},
      {"HTTPTimeout", 0},
      {"CLIInfoEndpoint", ""},
      {"CheckCLIVersionDisabled", false},
      {"UsageStatsDisabled", true},
      {"SDKVersion", std::string(settings::kSDKVersion)},
      {"UpdateCheckInterval", 0},
      {"UpdateRetryCheckInterval", 0},
      {"UpdateNotificationInterval", 0},
  };
  fs::path file = fs::path(dir) / "config.json";
  {
    // Truncating drops the content of an earlier run, so no tail of a longer file is left. The
    // inner block closes the stream before the mode is changed.
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out << config.dump(2);
    if (!out) return base::Error::New("cannot write " + file.string());
  }
  // The file holds the access and refresh tokens, so its mode becomes 0600.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write, ec);
  return {};
}

base::Result<std::string> WriteAuthorityCertificate(const std::string& dir,
                                                    const std::string& pem) {
  const std::string file = (std::filesystem::path(dir) / "ca.pem").string();
  if (auto e = sdk::configuration::WriteFileAtomic(file, pem); !e.ok()) return base::Fail(e);
  return file;
}

}  // namespace sandbox
