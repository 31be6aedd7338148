#pragma once
// The flag catalogue: every option of the `catalog` namespace with its names and translated help
// text, the texts commands pass as descriptions in required-option messages, the help-category
// texts and the application description. Rebuilt through the current translation function.

#include <chrono>
#include <memory>
#include <string>

#include "cli/flag.h"

namespace plugin::commands::flag {

using FlagPtr = std::shared_ptr<const cli::Flag>;

/// How long --wait waits for a job when --timeout is not given.
inline constexpr std::chrono::seconds kValidationTimeout = std::chrono::minutes(30);
inline constexpr std::chrono::seconds kPreinstallTimeout = std::chrono::minutes(15);

/// Descriptions shown in "The --{{.FlagName}} is required: {{.Description}}." messages.
struct Descriptions {
  std::string Name;         // `name` of create
  std::string Description;  // `description` of create
  std::string Catalog;      // "catalog name or ID"
  std::string Offering;     // "offering ID"
  std::string Version;      // "Version name"
  std::string Cluster;      // "cluster ID"
  std::string Namespace;    // "namespace"
  std::string Category;     // `category` of offering add-category
  std::string Zipurl;
  std::string IncludeConfig;
  std::string TargetVersion;
  std::string VersionLocator;
  std::string OverrideValues;
  std::string WorkspaceName;
  std::string WorkspaceTags;
  std::string IncludeAll;
  std::string Include;
};

/// Every catalogue entry. Variants of the same names are separate entries.
struct Catalogue {
  // Switches.
  FlagPtr Public, Reverse, Global, IncludeConfig;
  // Text options.
  FlagPtr Price, Fields, Col, SortBy, Tag, Region, KindSearch;
  FlagPtr OutputJSON, OutputJSONOrCSV;
  FlagPtr Cluster, Offering, OfferingRequired, Version, VersionLocator, Zipurl, TargetVersion;
  FlagPtr Description, Name, NameRequired, AccountGroup;
  FlagPtr Catalog, CatalogRequired, CatalogSearch, CatalogFilter, Namespace;
  FlagPtr OverrideValues, WorkspaceName, WorkspaceTags;
  FlagPtr CategoryOffering, CategoryOfferingRequired, CategoryFilter;
  FlagPtr Include, IncludeAll, IncludeList, ExcludeList, PlansList;
  FlagPtr Provider, PricingPlan, Compliance, Release, OfferingFormat, DeploymentTarget;
  FlagPtr TypeSearch, TypeFilter;
  // Waiting for validation and preinstall jobs.
  FlagPtr Wait, TimeoutValidation, TimeoutPreinstall;

  Descriptions Desc;

  std::string AppDescription;
  std::string CategoryOfferingManagement;
  std::string CategoryReferenceManagement;
  std::string CategoryZendel;
  std::string CategoryInformation;
};

/// Rebuilds the catalogue through the plug-in's current translation function.
void Reload();

/// The catalogue of the last Reload (built on first use if Reload never ran).
const Catalogue& Flags();

}  // namespace plugin::commands::flag
