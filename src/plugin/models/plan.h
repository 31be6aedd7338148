#pragma once
// Plans of a kind and their deployments. Both start with the same eleven members.

#include <optional>
#include <string>
#include <tuple>

#include "base/timestamp.h"
#include "json/codec.h"
#include "plugin/models/common.h"
#include "plugin/models/version.h"

namespace plugin::models {

/// One deployment of a plan.
struct Deployment {
  std::string ID;                            ///< deployment id
  std::optional<I18n> LabelI18n;             ///< translated labels
  std::string Label;                         ///< display name
  std::string Name;                          ///< programmatic name
  json::List<std::string> Tags;              ///< tags
  base::Timestamp Created;                   ///< creation time
  base::Timestamp Updated;                   ///< last update time
  std::optional<I18n> ShortDescriptionI18n;  ///< translated short descriptions
  std::string ShortDescription;              ///< short description
  std::optional<I18n> LongDescriptionI18n;   ///< translated long descriptions
  std::string LongDescription;               ///< long description
  json::Object Metadata;                     ///< free-form metadata
  models::State State;                       ///< lifecycle state

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Deployment;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(json::M("id", &R::ID, kOmit),
                           json::M("label_i18n", &R::LabelI18n, kOmit),
                           json::M("label", &R::Label, kOmit), json::M("name", &R::Name, kOmit),
                           json::M("tags", &R::Tags, kOmit), json::M("created", &R::Created),
                           json::M("updated", &R::Updated),
                           json::M("short_description_i18n", &R::ShortDescriptionI18n, kOmit),
                           json::M("short_description", &R::ShortDescription, kOmit),
                           json::M("long_description_i18n", &R::LongDescriptionI18n, kOmit),
                           json::M("long_description", &R::LongDescription, kOmit),
                           json::M("metadata", &R::Metadata, kOmit), json::M("state", &R::State));
  }
};

/// One plan of a kind.
struct Plan {
  std::string ID;                                ///< plan id
  std::optional<I18n> LabelI18n;                 ///< translated labels
  std::string Label;                             ///< display name
  std::string Name;                              ///< programmatic name
  json::List<std::string> Tags;                  ///< tags
  base::Timestamp Created;                       ///< creation time
  base::Timestamp Updated;                       ///< last update time
  std::optional<I18n> ShortDescriptionI18n;      ///< translated short descriptions
  std::string ShortDescription;                  ///< short description
  std::optional<I18n> LongDescriptionI18n;       ///< translated long descriptions
  std::string LongDescription;                   ///< long description
  json::List<FeatureBullet> AdditionalFeatures;  ///< extra feature bullets
  json::Object Metadata;                         ///< free-form metadata
  json::List<Deployment> Deployments;            ///< deployments of the plan

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = Plan;
    constexpr unsigned kOmit = json::kOmitEmpty;
    return std::make_tuple(
        json::M("id", &R::ID, kOmit), json::M("label_i18n", &R::LabelI18n, kOmit),
        json::M("label", &R::Label, kOmit), json::M("name", &R::Name, kOmit),
        json::M("tags", &R::Tags, kOmit), json::M("created", &R::Created),
        json::M("updated", &R::Updated),
        json::M("short_description_i18n", &R::ShortDescriptionI18n, kOmit),
        json::M("short_description", &R::ShortDescription, kOmit),
        json::M("long_description_i18n", &R::LongDescriptionI18n, kOmit),
        json::M("long_description", &R::LongDescription, kOmit),
        json::M("additional_features", &R::AdditionalFeatures, kOmit),
        json::M("metadata", &R::Metadata, kOmit), json::M("deployments", &R::Deployments, kOmit));
  }
};

}  // namespace plugin::models
