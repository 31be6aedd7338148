#pragma once
// Global catalog stand-in: search, single entries, the category document and the allowlist
// object, all under "/api/v1/".

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "sandbox/exchange.h"

namespace sandbox {

/// The id under which the category document is served ("/api/v1/<id>?complete=true...").
inline constexpr std::string_view kCategoriesObjectID = "catalog_features_categories";

/// Handles the global catalog paths; nullopt for any other path.
std::optional<Reply> HandleGlobalCatalog(Exchange& ex);

/// The entries a search query `q` selects, in data set order, before sorting. Honoured:
/// keywords (substrings of name or English display name), kind:, tag:, price: (pricing tags),
/// name: (whole name), active:true|false; other key:value terms (geo: ...) are ignored.
/// Entries with a parent (plans) are searched only when the query holds name: or kind:.
std::vector<models::GCobject> SearchEntries(const DataSet& data, std::string_view q);

}  // namespace sandbox
