#pragma once
// Every value this project chose where the plug-in's design leaves the choice open: service
// hosts, client ids, fixed wordings. Kept in one place; nothing else hard-codes them.

#include <string_view>

namespace settings {

// Plug-in identity.
inline constexpr std::string_view kPluginName = "zendel";
inline constexpr std::string_view kPluginVersion = "0.7.3";
inline constexpr std::string_view kSDKVersion = "0.3.0";

// Catalog-management service.
inline constexpr std::string_view kCatalogManagementProd = "https://cm.zendel.cloud.orvane.example";
inline constexpr std::string_view kCatalogManagementTest =
    "https://cm.zendel.test.cloud.orvane.example";
inline constexpr std::string_view kCatalogManagementDev =
    "https://cm.zendel.dev.cloud.orvane.example";
/// Replaces the first host label of the API endpoint when the base address is derived from it.
inline constexpr std::string_view kCatalogManagementHostPrefix = "cm.zendel";

// Global catalog service.
inline constexpr std::string_view kGlobalCatalogProd = "https://globalcatalog.cloud.orvane.example";
inline constexpr std::string_view kGlobalCatalogTest =
    "https://globalcatalog.test.cloud.orvane.example";
inline constexpr std::string_view kGlobalCatalogHostPrefix = "globalcatalog";

/// Host names whose presence in the API endpoint means "not production".
inline constexpr std::string_view kStagingHosts[] = {"stage1.cloud.orvane.example",
                                                     "test.cloud.orvane.example"};

// Plug-in repository (update check).
inline constexpr std::string_view kPluginRepositoryProd = "https://plugins.cloud.orvane.example";
inline constexpr std::string_view kPluginRepositoryStage =
    "https://plugins.stage1.cloud.orvane.example";
/// When set and not empty, replaces both repository addresses (tests and the local sandbox).
inline constexpr std::string_view kPluginRepositoryOverrideEnv = "ZENDEL_PLUGIN_REPOSITORY";
inline constexpr std::string_view kPluginListPath = "/nb/list/kintra";

// Web pages.
inline constexpr std::string_view kTestConsole = "https://console.test.cloud.orvane.example";
inline constexpr std::string_view kPublicCatalogVisibilityDocs =
    "https://docs.cloud.orvane.example/account?topic=account-public-catalog-visibility";
inline constexpr std::string_view kCFCommunityRepository = "https://plugins.cloudfoundry.org";

// The host CLI's IAM OAuth client.
inline constexpr std::string_view kIAMClientID = "sx";
inline constexpr std::string_view kIAMClientSecret = "sx";

// Global catalog details.
inline constexpr std::string_view kCategoryTreeDepth = "10";
inline constexpr std::string_view kAllowlistObject = "zendel-allowlist";

// Wordings.
inline constexpr std::string_view kPublicPublishNotApproved =
    "Your account has not been granted permission to publish this offering to the public. This "
    "requires compliance work and business approval.";
/// printf-style, with the lowered value in place of %s.
inline constexpr std::string_view kInvalidBooleanFormat =
    "invalid boolean value \"%s\": use true or false";

}  // namespace settings
