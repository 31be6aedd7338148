#pragma once
// Catalog-management stand-in, offering side: the offerings of a private catalog, the public
// offerings query, offering updates, and importing offerings and versions from a package
// address (nothing is downloaded: name and version come from the address itself).

#include <optional>
#include <string>
#include <string_view>

#include "sandbox/exchange.h"

namespace sandbox {

/// Offering name and version read from a package address.
struct PackageName {
  std::string name;     ///< "my-chart" for ".../my-chart-1.2.3.tgz"
  std::string version;  ///< "1.2.3"; "1.0.0" when the address carries no version
};

/// Reads name and version from the last path segment of a package address: the file name
/// without ".tgz", ".tar.gz" or ".zip", split before the version ("-1.2.3", "-v1.2").
PackageName ParsePackageAddress(std::string_view address);

/// Handles the offering paths of the catalog-management service; nullopt for any other path.
std::optional<Reply> HandleOfferings(Exchange& ex);

/// The offering as the service shows it, with its address filled in.
models::Offering PresentOffering(const models::Offering& offering, const std::string& base_url);

/// A new version record of a package, in state "draft", addressed under `catalog_id`.
models::Version NewVersion(DataSet& data, const std::string& catalog_id, const std::string& version,
                           const std::string& tgz_url, bool include_config, int64_t now);

}  // namespace sandbox
