#pragma once
// Node builders: wire records turned into rows of the catalog tree (Name, ID, Current State,
// Version Locator).

#include <string>

#include "json/select.h"
#include "plugin/models/catalog.h"
#include "plugin/models/offering.h"
#include "plugin/ui/treeTable/tree_table.h"

namespace plugin::utils {

using ui::treeTable::Node;

/// A catalog and its offerings (as references only: their plans, when `references` is set).
Node CatalogNode(const models::Catalog& catalog, bool references);
/// An offering and its kinds.
Node OfferingNode(const models::Offering& offering);
/// The members of an offering that OfferingNode shows, for reading no others.
const json::Select<models::Offering>& OfferingNodeMembers();
/// An offering with the plans of all its kinds directly below it.
Node ReferenceNode(const models::Offering& offering);
/// A kind (labelled by its target) and its versions.
Node KindNode(const models::Kind& kind, const std::string& catalog_id);
/// A version with its state label and locator "<catalog id>.<version id>".
Node VersionNode(const models::Version& version, const std::string& catalog_id);
/// A plan and its deployments.
Node PlanNode(const models::Plan& plan);
/// A deployment.
Node DeploymentNode(const models::Deployment& deployment);

/// The label of a version state: the three publishing levels by name, others in title case.
std::string StateLabel(const std::string& state);
/// Every word's first letter upper-cased; a word starts after anything but a letter, digit or _.
std::string TitleCase(const std::string& text);

}  // namespace plugin::utils
