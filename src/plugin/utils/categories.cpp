/*
 * Turns a category document into a list whose elements are copied unchecked, so readers must test
 * each one's type.
 */
#include "plugin/utils/categories.h"

#include "plugin/i18n/i18n.h"

namespace plugin::utils {

base::Result<json::List<json::Any>> CategoryList(const std::optional<json::Any>& document) {
  json::List<json::Any> categories;
  if (!document || document->is_null()) return categories;
  if (!document->is_array()) {
    return base::Fail(i18n::T("The global catalog sent a category document that is not a list."));
  }
  // Marked before the copy so that an empty array still counts as present, unlike the list
  // returned above.
  categories.SetPresent();
  categories.assign(document->begin(), document->end());
  return categories;
}

}  // namespace plugin::utils
