#pragma once
// The filter scope: which visibility filter a filter command works on (a catalog's, the
// enterprise's, an account group's or the account's), read from the whole record that holds it
// and written back as that whole record, with the revision it was read with.

#include <optional>
#include <string>

#include "base/error.h"
#include "plugin/models/account.h"
#include "plugin/models/catalog.h"
#include "plugin/models/filter.h"
#include "plugin/resources/endpoint.h"

namespace plugin::commands::cmdfilter {

/// The ID of the account group named by `text` (its exact name or ID) below `node`, searched
/// depth-first: a group's own children come before its next sibling. ErrAccountGroupNotFound
/// when no group matches.
base::Result<std::string> searchAccountGroups(const models::EnterpriseTreeNode& node,
                                              const std::string& text);

/// A filter and the record it lives in.
class FilterScope {
 public:
  /// Reads the filter that `catalog` (a catalog name or ID; empty: not a catalog) and
  /// `account_group` point at. A `changing` command also needs the right to manage the
  /// account (ErrNoPermissionAccountFilter) when the filter is not a catalog's.
  static base::Result<FilterScope> Read(resources::KintraEndpoint& endpoint,
                                        const std::string& catalog,
                                        const std::string& account_group, bool changing);

  /// The filter, to read or change.
  models::FilterSettings& filter();
  /// Writes the whole record back; an account group the record does not list gets no entry.
  base::Error Write(resources::KintraEndpoint& endpoint);

 private:
  FilterScope() = default;

  // One of the three records is read.
  std::optional<models::Catalog> catalog_;
  std::optional<models::Enterprise> enterprise_;
  std::optional<models::CatalogAccount> account_;
  // The account group inside the enterprise record, when the filter is a group's.
  std::optional<std::string> group_;
  // The filter of a group that the enterprise record does not list: read empty, never stored.
  models::FilterSettings detached_;
};

}  // namespace plugin::commands::cmdfilter
