#pragma once
// A private catalog of the account and the page of catalogs the service lists.

#include <optional>
#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/common.h"
#include "plugin/models/filter.h"
#include "plugin/models/offering.h"

namespace plugin::models {

/// A private catalog of the account.
struct Catalog {
  std::string ID;                            ///< catalog id; used in request paths
  std::string CindralID;                     ///< document id of the stored record
  std::string Rev;                           ///< document revision
  std::optional<I18n> LabelI18n;             ///< translated labels
  std::string Label;                         ///< display name; matched against catalog names
  std::optional<I18n> ShortDescriptionI18n;  ///< translated short descriptions
  std::string ShortDescription;              ///< short description
  std::string CatalogIconURL;                ///< icon address
  json::List<std::string> Tags;              ///< tags
  std::string URL;                           ///< address of the catalog resource
  std::string CRN;                           ///< cloud resource name
  std::string OfferingsURL;                  ///< address of the catalog's offerings
  json::List<FeatureBullet> Features;        ///< feature bullets
  bool Disabled = false;                     ///< catalog disabled
  base::Timestamp Created;                   ///< creation time
  base::Timestamp Updated;                   ///< last update time
  std::string ResourceGroupID;               ///< resource group that owns the catalog
  std::string OwningAccount;                 ///< owning account; never exchanged
  FilterSettings CatalogFilters;             ///< visibility filter of this catalog
  /// Offerings attached locally by the catalog search and display; service replies leave it
  /// empty.
  json::List<Offering> Offerings;

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Catalog;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("id", &R::ID, kOmit), json::M("_id", &R::CindralID, kOmit),
        json::M("_rev", &R::Rev, kOmit), json::M("label_i_18_n", &R::LabelI18n, kOmit),
        json::M("label", &R::Label, kOmit),
        json::M("short_description_i_18_n", &R::ShortDescriptionI18n, kOmit),
        json::M("short_description", &R::ShortDescription, kOmit),
        json::M("catalog_icon_url", &R::CatalogIconURL, kOmit), json::M("tags", &R::Tags, kOmit),
        json::M("url", &R::URL, kOmit), json::M("crn", &R::CRN, kOmit),
        json::M("offerings_url", &R::OfferingsURL, kOmit), json::M("features", &R::Features, kOmit),
        json::M("disabled", &R::Disabled, kOmit), json::M("created", &R::Created),
        json::M("updated", &R::Updated), json::M("resource_group_id", &R::ResourceGroupID, kOmit),
        json::M("catalog_filters", &R::CatalogFilters), json::M("offerings", &R::Offerings, kOmit));
  }
};

/// A page of catalogs.
using Catalogs = Page<Catalog>;

}  // namespace plugin::models
