/*
 * Links offerings to categories by comparing their tags: one command lists the categories, one
 * shows those an offering belongs to, and one adds a category's tag to an offering. The category
 * document is fetched afresh by each command and flattened into a list. The two commands that work
 * on an offering find it through a search that must narrow down to exactly one catalog and one
 * offering. Membership is not stored separately, so adding a category means updating the offering
 * with one more tag.
 */
#include "plugin/commands/cmdoffering/categories.h"

#include <algorithm>

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/match.h"
#include "plugin/ui/highlight.h"
#include "plugin/utils/categories.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdoffering {
namespace {

base::Result<json::List<json::Any>> FetchCategories(resources::KintraEndpoint& endpoint) {
  auto document = endpoint.GetCategories();
  if (!document) return base::Fail(document.error());
  return utils::CategoryList(*document);
}

// The one offering of the one catalog that the search found; the catalog error when not exactly
// one catalog holds matches, the offering error when that catalog holds not exactly one.
base::Result<const models::Offering*> OnlyOffering(const resources::SearchResult& found) {
  if (found.Catalogs.size() != 1) return base::Fail(errors::ErrCatalogNotFound());
  if (found.Catalogs.front().Offerings.size() != 1) {
    return base::Fail(errors::ErrOfferingNotFound());
  }
  // The pointer leads into the caller's search result, which must outlive every use of it.
  return &found.Catalogs.front().Offerings.front();
}

}  // namespace

base::Error offeringCategoryChoices(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto categories = FetchCategories(*endpoint);
  if (!categories) return categories.error();
  if (json) {
    cliutils::WriteJSON(f.UI, *categories);
  } else {
    utils::PrintCategories(f.UI, *categories);
  }
  return {};
}

base::Error offeringCategories(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  const auto& desc = flag::Flags().Desc;
  // A missing offering flag becomes an empty search text, and OnlyOffering then decides whether
  // the result is narrow enough. The catalog, in contrast, is required.
  std::string offering = ReadOptionalValue(ctx, "offering", desc.Offering);
  auto catalog = ReadValue(ctx, "catalog", desc.Catalog);
  if (!catalog) return catalog.error();

  // Only the catalogs found count; an error of the search is not shown.
  resources::SearchResult found = endpoint->Search(*catalog, offering, "");
  // A search that failed and found no catalogs ends here as ErrCatalogNotFound.
  auto match = OnlyOffering(found);
  if (!match) return match.error();
  auto categories = FetchCategories(*endpoint);
  if (!categories) return categories.error();

  // A category is listed once for every pair of equal tags.
  json::List<json::Any> belongs;
  // For example, an offering tagged "a" and "b" and a category tagged "a", "b" and "c" give two
  // equal pairs, so that category appears twice.
  for (const json::Any& category : *categories) {
    const std::vector<std::string> tags = utils::CategoryTags(category);
    for (const std::string& mine : (*match)->Tags) {
      for (const std::string& theirs : tags) {
        if (mine == theirs) belongs.push_back(category);
      }
    }
  }
  if (json) {
    // JSON output prints an empty list when nothing matches, as the hint below is meant for table
    // output only.
    cliutils::WriteJSON(f.UI, belongs);
  } else if (belongs.empty()) {
    f.UI.Say("No categories found. Run " +
             ui::Highlight("skyctl catalog offering category-options") + " and " +
             ui::Highlight("skyctl catalog offering add-category") +
             " to add a category to your offering.");
  } else {
    f.UI.Ok();
    utils::PrintCategories(f.UI, belongs);
  }
  return {};
}

base::Error addOfferingCategory(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string offering = ReadOptionalValue(ctx, "offering", desc.Offering);
  std::string catalog = ReadOptionalValue(ctx, "catalog", desc.Catalog);
  std::string category = ReadOptionalValue(ctx, "category", desc.Category);

  // The category is settled before the search, so an unknown one ends the command without looking
  // for the offering.
  auto categories = FetchCategories(*endpoint);
  if (!categories) return categories.error();
  // The category is named by its English name (any letter case) or one of its tags; the last
  // match in the document decides.
  std::string tag;
  const std::string lowered = resources::ToLower(category);
  for (const json::Any& c : *categories) {
    const std::vector<std::string> tags = utils::CategoryTags(c);
    const std::string name = utils::CategoryName(c);
    // A name stands for the category's first tag, so a category without tags cannot be chosen by
    // name. The check for an empty name keeps a missing category flag from matching an unnamed
    // category.
    if (!name.empty() && resources::ToLower(name) == lowered && !tags.empty()) tag = tags.front();
    for (const std::string& t : tags) {
      // Tags must match exactly, including letter case. This runs after the name check, so a tag
      // match wins within one category: for "ai", a category named "AI" with tags "x" and "ai"
      // first gives "x", then "ai".
      if (t == category) tag = t;
    }
  }
  // An empty tag means that nothing matched, which is also where a missing category flag ends up.
  if (tag.empty()) return base::Error::New("the tag provided is not a valid ID for a category");

  resources::SearchResult found = endpoint->Search(catalog, offering, "");
  // Here the search error is returned, unlike in offeringCategories, since a change follows.
  if (!found.Err.ok()) return found.Err;
  auto match = OnlyOffering(found);
  if (!match) return match.error();
  // The match is read-only, so the change is made on a copy, which is then sent as the full
  // offering.
  models::Offering updated = **match;
  // A tag already present counts as success and sends no update, which keeps the tag from being
  // added twice.
  if (std::find(updated.Tags.begin(), updated.Tags.end(), tag) != updated.Tags.end()) {
    f.UI.Say("the tag provided is already in use for this offering");
    return {};
  }
  updated.Tags.push_back(tag);
  // OnlyOffering has established that there is exactly one catalog, so front() is the one holding
  // this offering.
  return endpoint->UpdateOffering(found.Catalogs.front().ID, updated.ID, updated);
}

}  // namespace plugin::commands::cmdoffering
