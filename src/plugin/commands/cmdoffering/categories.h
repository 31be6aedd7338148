#pragma once
// `catalog offering category-options`, `categories` and `add-category`: the catalog categories
// an offering is shown under, which are its tags that are also tags of a category.

#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Lists every category of the global catalog.
base::Error offeringCategoryChoices(cli::Context& ctx, const Factory& f);
/// Lists the categories an offering belongs to.
base::Error offeringCategories(cli::Context& ctx, const Factory& f);
/// Adds a category's tag to an offering.
base::Error addOfferingCategory(cli::Context& ctx, const Factory& f);

}  // namespace plugin::commands::cmdoffering
