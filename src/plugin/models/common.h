#pragma once
// Building blocks shared by the catalog-management and global-catalog records: translated texts,
// feature bullets and the one-page list replies.

#include <cstdint>
#include <optional>
#include <string>
#include <tuple>

#include "json/codec.h"

namespace plugin::models {

/// Texts by locale code ("en" -> "Databases").
using I18n = json::Map<std::string>;

/// One feature bullet of a catalog, offering, kind or plan.
struct FeatureBullet {
  std::optional<I18n> TitleI18n;        ///< translated titles
  std::string Title;                    ///< title
  std::optional<I18n> DescriptionI18n;  ///< translated descriptions
  std::string Description;              ///< description (the service's key lacks an "i")

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    using R = FeatureBullet;
    return std::make_tuple(json::M("title_i_18_n", &R::TitleI18n, json::kOmitEmpty),
                           json::M("title", &R::Title, json::kOmitEmpty),
                           json::M("description_i_18_n", &R::DescriptionI18n, json::kOmitEmpty),
                           json::M("descripton", &R::Description, json::kOmitEmpty));
  }
};

/// One page of a list reply. Only the first page is ever read; "next" is never followed.
/// ResourceList holds the resources (json::List) or hands them on as they are read (json::Each).
template <class T, class ResourceList = json::List<T>>
struct Page {
  int32_t Offset = 0;       ///< index of the first resource of the page
  int32_t Limit = 0;        ///< page size
  int32_t TotalCount = 0;   ///< number of resources in all pages
  std::string First;        ///< address of the first page
  std::string Next;         ///< address of the next page
  ResourceList Resources;   ///< the resources of this page

  /// JSON members, in output order.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("offset", &Page::Offset), json::M("limit", &Page::Limit),
                           json::M("total_count", &Page::TotalCount),
                           json::M("first", &Page::First), json::M("next", &Page::Next),
                           json::M("resources", &Page::Resources));
  }
};

/// A page read element by element: the resources are handed on as they are read (see
/// json::Each), the other members are read as in Page.
template <class T>
using EachPage = Page<T, json::Each<T>>;

}  // namespace plugin::models
