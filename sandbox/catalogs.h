#pragma once
// Catalog-management stand-in, account side: private catalogs, the account's settings, the
// enterprise filter documents and tree, and the caller's rights (landing and catalog contexts).

#include <optional>
#include <string>

#include "sandbox/exchange.h"

namespace sandbox {

/// Handles the catalog, account, enterprise and context paths; nullopt for any other path.
std::optional<Reply> HandleCatalogs(Exchange& ex);

/// The catalog as the service shows it: without offerings, with its addresses filled in.
models::Catalog PresentCatalog(const models::Catalog& catalog, const std::string& base_url);

/// The caller's rights on a catalog: its entry in the data set's rights, else the default.
models::CatalogContext RightsFor(const DataSet& data, const std::string& catalog_id);

}  // namespace sandbox
