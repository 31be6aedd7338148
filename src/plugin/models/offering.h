#pragma once
// An offering of a catalog with its kinds, and the page of offerings a catalog lists.

#include <optional>
#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/common.h"
#include "plugin/models/plan.h"
#include "plugin/models/version.h"

namespace plugin::models {

/// Star counts of an offering (there is no five-star member).
struct Rating {
  int32_t OneStartCount = 0;    ///< ratings with one star
  int32_t TwoStartCount = 0;    ///< ratings with two stars
  int32_t ThreeStartCount = 0;  ///< ratings with three stars
  int32_t FourStartCount = 0;   ///< ratings with four stars

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Rating;
    return std::make_tuple(json::M("one_start_count", &R::OneStartCount, json::kOmitEmpty),
                           json::M("two_start_count", &R::TwoStartCount, json::kOmitEmpty),
                           json::M("three_start_count", &R::ThreeStartCount, json::kOmitEmpty),
                           json::M("four_start_count", &R::FourStartCount, json::kOmitEmpty));
  }
};

/// One packaging of an offering (for example a Helm chart for a cluster).
struct Kind {
  std::string ID;                                ///< kind id
  std::string FormatKind;                        ///< package format
  std::string InstallKind;                       ///< installer kind
  json::List<std::string> Tags;                  ///< tags
  base::Timestamp Created;                       ///< creation time
  base::Timestamp Updated;                       ///< last update time
  json::List<FeatureBullet> AdditionalFeatures;  ///< extra feature bullets
  std::string TargetKind;                        ///< deployment target kind
  json::Object Metadata;                         ///< free-form metadata
  json::List<Version> Versions;                  ///< versions of this kind
  json::List<Plan> Plans;                        ///< plans of this kind

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Kind;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("id", &R::ID, kOmit), json::M("format_kind", &R::FormatKind, kOmit),
        json::M("install_kind", &R::InstallKind, kOmit), json::M("tags", &R::Tags, kOmit),
        json::M("created", &R::Created), json::M("updated", &R::Updated),
        json::M("additional_features", &R::AdditionalFeatures, kOmit),
        json::M("target_kind", &R::TargetKind, kOmit), json::M("metadata", &R::Metadata, kOmit),
        json::M("versions", &R::Versions, kOmit), json::M("plans", &R::Plans, kOmit));
  }
};

/// A piece of software in a catalog.
struct Offering {
  std::string ID;                            ///< offering id; used in request paths
  std::string CindralID;                     ///< document id of the stored record
  std::string Rev;                           ///< document revision
  std::string URL;                           ///< address of the offering resource
  std::string CRN;                           ///< cloud resource name
  std::optional<I18n> LabelI18n;             ///< translated labels
  std::string Label;                         ///< display name; matched against offering names
  std::string Name;                          ///< programmatic name
  std::string OfferingIconURL;               ///< icon address
  std::string OfferingDocsURL;               ///< documentation address
  std::string OfferingSupportURL;            ///< support address
  json::List<std::string> Tags;              ///< tags, including category tags
  models::Rating Rating;                     ///< star counts
  base::Timestamp Created;                   ///< creation time
  base::Timestamp Updated;                   ///< last update time
  std::optional<I18n> ShortDescriptionI18n;  ///< translated short descriptions
  std::string ShortDescription;              ///< short description
  std::optional<I18n> LongDescriptionI18n;   ///< translated long descriptions
  std::string LongDescription;               ///< long description
  json::List<FeatureBullet> Features;        ///< feature bullets
  json::List<Kind> Kinds;                    ///< kinds, each with versions and plans
  bool OrvanePublishApproved = false;        ///< publishing to all Orvaners approved
  bool PublicPublishApproved = false;        ///< publishing to the public approved
  std::string PublishOriginalCRN;            ///< offering this published copy was made from
  std::string CatalogID;                     ///< id of the owning catalog
  std::string CatalogName;                   ///< label of the owning catalog
  json::Object Metadata;                     ///< free-form metadata
  std::string Disclaimer;                    ///< disclaimer text
  bool Hidden = false;                       ///< hidden from listings
  std::string Provider;                      ///< provider name

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Offering;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("id", &R::ID, kOmit), json::M("_id", &R::CindralID, kOmit),
        json::M("_rev", &R::Rev, kOmit), json::M("url", &R::URL, kOmit),
        json::M("crn", &R::CRN, kOmit), json::M("label_i18n", &R::LabelI18n, kOmit),
        json::M("label", &R::Label, kOmit), json::M("name", &R::Name, kOmit),
        json::M("offering_icon_url", &R::OfferingIconURL, kOmit),
        json::M("offering_docs_url", &R::OfferingDocsURL, kOmit),
        json::M("offering_support_url", &R::OfferingSupportURL, kOmit),
        json::M("tags", &R::Tags, kOmit), json::M("rating", &R::Rating),
        json::M("created", &R::Created), json::M("updated", &R::Updated),
        json::M("short_description_i18n", &R::ShortDescriptionI18n, kOmit),
        json::M("short_description", &R::ShortDescription, kOmit),
        json::M("long_description_i18n", &R::LongDescriptionI18n, kOmit),
        json::M("long_description", &R::LongDescription, kOmit),
        json::M("features", &R::Features, kOmit), json::M("kinds", &R::Kinds, kOmit),
        json::M("orvane_publish_approved", &R::OrvanePublishApproved, kOmit),
        json::M("public_publish_approved", &R::PublicPublishApproved, kOmit),
        json::M("public_original_crn", &R::PublishOriginalCRN, kOmit),
        json::M("catalog_id", &R::CatalogID), json::M("catalog_name", &R::CatalogName),
        json::M("metadata", &R::Metadata, kOmit), json::M("disclaimer", &R::Disclaimer, kOmit),
        json::M("hidden", &R::Hidden), json::M("provider", &R::Provider));
  }
};

/// A page of offerings.
using Offerings = Page<Offering>;

}  // namespace plugin::models
