#pragma once
// The category document of the global catalog as the commands read it: a list of category
// objects, each with "display_name"."en" and "tags".

#include <optional>

#include "base/error.h"
#include "json/codec.h"

namespace plugin::utils {

/// The categories of a document as the category operation returned it: its objects in order,
/// held as read; a missing document is a list never filled (written as null). A document that
/// is not a list is an error, since nothing in it can be matched.
base::Result<json::List<json::Any>> CategoryList(const std::optional<json::Any>& document);

}  // namespace plugin::utils
