#pragma once
// Visibility filters: which parts of the public catalog an account, an account group or a
// private catalog shows, and the values the filter commands offer for their rules.

#include <optional>
#include <string>
#include <tuple>

#include "json/codec.h"

namespace plugin::models {

/// A category key of a filter rule ("category", "provider", "pricing_plan", ...).
using CategoryType = std::string;

/// The terms of one filter rule.
struct FilterTerms {
  json::List<std::string> SearchTerms;  ///< category tags, option values or offering ids

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("filter_terms", &FilterTerms::SearchTerms, json::kOmitEmpty));
  }
};

/// The rule for one category key.
struct CategoryFilter {
  bool Include = false;               ///< true: the terms include; false: they exclude
  std::optional<FilterTerms> Filter;  ///< the terms

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("include", &CategoryFilter::Include),
                           json::M("filter", &CategoryFilter::Filter, json::kOmitEmpty));
  }
};

/// Offerings (or offering/plan pairs joined by "/") included or excluded by id.
struct IDFilter {
  std::optional<FilterTerms> Include;  ///< ids made visible
  std::optional<FilterTerms> Exclude;  ///< ids hidden

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("include", &IDFilter::Include, json::kOmitEmpty),
                           json::M("exclude", &IDFilter::Exclude, json::kOmitEmpty));
  }
};

/// A visibility filter. With `IncludeAll` everything is visible except what the rules exclude;
/// without it nothing is visible except what the rules include.
struct FilterSettings {
  bool IncludeAll = false;                    ///< start from the whole public catalog
  json::Map<CategoryFilter> CategoryFilters;  ///< one rule per `CategoryType`
  models::IDFilter IDFilter;                  ///< rules by offering id

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = FilterSettings;
    return std::make_tuple(json::M("include_all", &R::IncludeAll),
                           json::M("category_filters", &R::CategoryFilters, json::kOmitEmpty),
                           json::M("id_filters", &R::IDFilter));
  }
};

/// The values the filter commands accept for each rule key, as the options command shows them.
struct AvailableFilters {
  json::List<std::string> FormatKindFilters;  ///< "format_kind" values
  json::List<std::string> TargetFilters;      ///< "deployment_target" values
  json::List<std::string> ProviderFilters;    ///< "provider" values
  json::List<std::string> PricingFilters;     ///< "pricing_plan" values
  json::List<std::string> ComplianceFilters;  ///< "compliance" values
  json::List<std::string> ReleaseFilters;     ///< "release" values
  json::List<std::string> TypeFilters;        ///< "type" values
  json::List<json::Any> CategoryFilters;      ///< the category document as received

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = AvailableFilters;
    return std::make_tuple(
        json::M("format_kind", &R::FormatKindFilters),
        json::M("deployment_target", &R::TargetFilters), json::M("provider", &R::ProviderFilters),
        json::M("pricing_plan", &R::PricingFilters), json::M("compliance", &R::ComplianceFilters),
        json::M("release", &R::ReleaseFilters), json::M("type", &R::TypeFilters),
        json::M("category", &R::CategoryFilters));
  }
};

}  // namespace plugin::models
