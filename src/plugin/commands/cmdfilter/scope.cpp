/*
 * Finds the one record that holds the wanted filter, hands out a reference into it for reading or
 * editing, and sends the record back whole. Read fills exactly one of the catalog, enterprise or
 * account records, and the other two methods pick their target by testing which one is set. The
 * order is Read, then filter(), then Write, since edits stay in memory until Write sends them.
 */
#include "plugin/commands/cmdfilter/scope.h"

#include "plugin/errors/errors.h"

namespace plugin::commands::cmdfilter {
namespace {

// Depth-first below `node`; nullptr when nothing matches.
const std::string* FindGroup(const models::EnterpriseTreeNode& node, const std::string& text) {
  // The starting node itself is never compared, only what lies below it.
  for (const auto& child : node.AccountGroups) {
    if (!child) continue;
    // A child without group data cannot match, but the search still goes on into its own children.
    if (child->AccountGroup &&
        (child->AccountGroup->Name == text || child->AccountGroup->ID == text)) {
      // The pointer leads into the tree and lasts only as long as the tree does, so
      // searchAccountGroups copies the ID before returning it.
      return &child->AccountGroup->ID;
    }
    if (const std::string* found = FindGroup(*child, text)) return found;
  }
  return nullptr;
}

}  // namespace

base::Result<std::string> searchAccountGroups(const models::EnterpriseTreeNode& node,
                                              const std::string& text) {
  if (const std::string* id = FindGroup(node, text)) return *id;
  return base::Fail(errors::ErrAccountGroupNotFound());
}

base::Result<FilterScope> FilterScope::Read(resources::KintraEndpoint& endpoint,
                                            const std::string& catalog,
                                            const std::string& account_group, bool changing) {
  FilterScope scope;
  // A catalog takes precedence: the account group is then ignored, and the account permission is
  // not checked because the landing context is not fetched.
  if (!catalog.empty()) {
    auto found = endpoint.GetCatalog(catalog);
    if (!found) return base::Fail(found.error());
    scope.catalog_ = std::move(*found);
    return scope;
  }
  auto landing = endpoint.GetLandingContext();
  if (!landing) return base::Fail(landing.error());
  // Checked before any account or enterprise record is fetched, so a refused change ends here.
  if (changing && !landing->CanManageAccount) {
    return base::Fail(errors::ErrNoPermissionAccountFilter());
  }
  // Outside an enterprise there is a single account filter, and a given account group has no
  // effect.
  if (!landing->IsEnterpriseAccount) {
    auto account = endpoint.GetCatalogAccount();
    if (!account) return base::Fail(account.error());
    scope.account_ = std::move(*account);
    return scope;
  }

  // Calling front() on an empty path would be undefined behaviour, hence the error first.
  if (landing->EnterprisePath.empty()) {
    return base::Fail(
        "The service reported an enterprise account without its enterprise; the filter cannot "
        "be found.");
  }
  auto enterprise = endpoint.GetEnterpriseFilter(landing->EnterprisePath.front().ID);
  if (!enterprise) return base::Fail(enterprise.error());
  scope.enterprise_ = std::move(*enterprise);
  if (!account_group.empty()) {
    auto tree = endpoint.GetEnterpriseInfo(endpoint.AccountID);
    if (!tree) return base::Fail(tree.error());
    if (tree->Enterprises.empty() || !tree->Enterprises.front()) {
      return base::Fail(errors::ErrAccountGroupNotFound());
    }
    auto group = searchAccountGroups(*tree->Enterprises.front(), account_group);
    if (!group) return base::Fail(group.error());
    // The ID is kept even when the user typed a name, because filter() looks the group up by this
    // value in the enterprise record.
    scope.group_ = std::move(*group);
  }
  return scope;
}

// The reference points into this object, so it must not be used once the scope is moved or
// destroyed. The group is tested before falling back to the enterprise's own filter, as group_ is
// set only together with enterprise_.
models::FilterSettings& FilterScope::filter() {
  if (catalog_) return catalog_->CatalogFilters;
  if (account_) return account_->AccountFilter;
  if (group_) {
    auto entry = enterprise_->AccountGroups.find(*group_);
    return entry == enterprise_->AccountGroups.end() ? detached_ : entry->second.AccountFilters;
  }
  return enterprise_->AccountFilters;
}

// A group's filter travels inside the enterprise record, so it needs no case of its own. Edits
// made to detached_ are not part of that record and are not sent.
base::Error FilterScope::Write(resources::KintraEndpoint& endpoint) {
  if (catalog_) return endpoint.UpdateCatalog(*catalog_);
  if (enterprise_) return endpoint.SetEnterpriseFilter(*enterprise_);
  return endpoint.SetCatalogAccount(*account_);
}

}  // namespace plugin::commands::cmdfilter
