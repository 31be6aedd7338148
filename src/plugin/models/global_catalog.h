#pragma once
// Entries of the global catalog (services, plans, deployments, software, category groups) and
// the page a global-catalog search returns.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/common.h"

namespace plugin::models {

/// Images of a global catalog entry.
struct GCImages {
  std::string FeatureImage;  ///< feature image address
  std::string Image;         ///< image address
  std::string MediumImage;   ///< medium image address
  std::string SmallImage;    ///< small image address

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = GCImages;
    return std::make_tuple(json::M("feature_image", &R::FeatureImage, json::kOmitEmpty),
                           json::M("image", &R::Image, json::kOmitEmpty),
                           json::M("medium_image", &R::MediumImage, json::kOmitEmpty),
                           json::M("small_image", &R::SmallImage, json::kOmitEmpty));
  }
};

/// Provider of a global catalog entry.
struct GCProvider {
  std::string Name;  ///< provider name

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("name", &GCProvider::Name, json::kOmitEmpty));
  }
};

/// User-interface settings inside a global catalog entry's metadata.
struct GCMetadataUI {
  bool Hidden = false;              ///< hidden from the console
  std::string EmbeddableDashboard;  ///< embeddable dashboard address
  int32_t SideBySideIndex = 0;      ///< position in side-by-side views
  bool NoUpgradeNextStep = false;   ///< no upgrade step offered
  json::Object Urls;                ///< addresses by purpose
  std::string PrimaryOfferingID;    ///< id of the primary offering

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = GCMetadataUI;
    return std::make_tuple(
        json::M("hidden", &R::Hidden, json::kOmitEmpty),
        json::M("embeddable_dashboard", &R::EmbeddableDashboard, json::kOmitEmpty),
        json::M("side_by_side_index", &R::SideBySideIndex, json::kOmitEmpty),
        json::M("no_upgrade_next_step", &R::NoUpgradeNextStep, json::kOmitEmpty),
        json::M("urls", &R::Urls),
        json::M("primary_offering_id", &R::PrimaryOfferingID, json::kOmitEmpty));
  }
};

/// Metadata of a global catalog entry. The category tree is the "categories" member of `Other`.
struct GCMetadata {
  std::string OriginalName;   ///< original name
  json::Any Extension;        ///< extension data, kept as read
  json::Any ExtensionPoint;   ///< extension point data, kept as read
  bool RcCompatible = false;  ///< resource-controller compatible
  json::Object Service;       ///< service metadata
  json::Object Plan;          ///< plan metadata
  json::Object Deployment;    ///< deployment metadata
  json::Object Callbacks;     ///< callback addresses
  json::Object Pricing;       ///< pricing metadata
  GCMetadataUI UI;            ///< user-interface settings
  json::Object Other;         ///< everything else, including the category tree

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = GCMetadata;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("original_name", &R::OriginalName), json::M("extension", &R::Extension, kOmit),
        json::M("extension_point", &R::ExtensionPoint, kOmit),
        json::M("rc_compatible", &R::RcCompatible), json::M("service", &R::Service, kOmit),
        json::M("plan", &R::Plan, kOmit), json::M("deployment", &R::Deployment, kOmit),
        json::M("callbacks", &R::Callbacks, kOmit), json::M("pricing", &R::Pricing, kOmit),
        json::M("ui", &R::UI), json::M("other", &R::Other));
  }
};

/// English overview texts of a global catalog entry.
struct GCOverviewText {
  std::string Description;      ///< short description
  std::string DisplayName;      ///< display name
  std::string LongDescription;  ///< long description

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = GCOverviewText;
    return std::make_tuple(json::M("description", &R::Description),
                           json::M("display_name", &R::DisplayName),
                           json::M("long_description", &R::LongDescription));
  }
};

/// Overview texts of a global catalog entry; only English is read.
struct GCOverviewUI {
  GCOverviewText En;  ///< English texts

  /// JSON members, in output order.
  static constexpr auto JsonFields() { return std::make_tuple(json::M("en", &GCOverviewUI::En)); }
};

/// One entry of the global catalog.
struct GCobject {
  bool Active = false;                           ///< entry active
  std::string CatalogCrn;                        ///< resource name of the entry
  json::List<std::optional<GCobject>> Children;  ///< child entries, when asked for
  base::Timestamp Created;                       ///< creation time
  bool Disabled = false;                         ///< entry disabled
  std::string ID;                                ///< entry id
  GCImages Images;                               ///< images
  std::string Kind;                              ///< entry kind ("service", "software", ...)
  GCMetadata Metadata;                           ///< metadata
  std::string Name;                              ///< programmatic name
  GCOverviewUI OverviewUI;                       ///< overview texts
  std::string ParentID;                          ///< parent entry id
  std::string ParentURL;                         ///< parent entry address
  GCProvider Provider;                           ///< provider
  json::List<std::string> Tags;                  ///< tags
  json::List<std::string> PricingTags;           ///< pricing tags
  base::Timestamp Updated;                       ///< last update time
  std::string URL;                               ///< address of the entry
  json::List<std::string> Parents;               ///< ids of ancestor entries
  bool Group = false;                            ///< entry is a group

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = GCobject;
    return std::make_tuple(
        json::M("active", &R::Active), json::M("catalog_crn", &R::CatalogCrn),
        json::M("children", &R::Children), json::M("created", &R::Created),
        json::M("disabled", &R::Disabled), json::M("id", &R::ID), json::M("images", &R::Images),
        json::M("kind", &R::Kind), json::M("metadata", &R::Metadata), json::M("name", &R::Name),
        json::M("overview_ui", &R::OverviewUI), json::M("parent_id", &R::ParentID),
        json::M("parent_url", &R::ParentURL), json::M("provider", &R::Provider),
        json::M("tags", &R::Tags), json::M("pricing_tags", &R::PricingTags),
        json::M("updated", &R::Updated), json::M("url", &R::URL),
        json::M("parents", &R::Parents, json::kOmitEmpty), json::M("group", &R::Group));
  }
};

/// A page of global catalog entries.
using GCSearchResult = Page<GCobject>;

}  // namespace plugin::models
