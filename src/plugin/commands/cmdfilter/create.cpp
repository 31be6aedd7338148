/*
 * Builds a complete filter in memory from the flags and stores it in place of the one the scope
 * holds. Listed objects are resolved to IDs and category pieces to tags by asking the service, and
 * a failure there returns before the scope is read, so the stored filter stays as it was. The
 * include-all switch sets both the starting set and the direction of each category rule.
 */
#include "plugin/commands/cmdfilter/create.h"

#include "base/strings.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdfilter/filters.h"
#include "plugin/commands/cmdfilter/scope.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/resources/endpoint.h"
#include "plugin/resources/match.h"
#include "plugin/utils/categories.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdfilter {
namespace {

// The IDs of the pieces of a list of global-catalog names or IDs, in order.
base::Result<std::optional<models::FilterTerms>> ResolveList(resources::KintraEndpoint& endpoint,
                                                             const std::string& text) {
  // An empty flag is a success without a list, so the filter's field stays absent instead of
  // holding an empty list.
  if (text.empty()) return std::optional<models::FilterTerms>();
  models::FilterTerms terms;
  for (const std::string& piece : base::Split(text, ',')) {
    auto id = endpoint.SearchForGCObject(piece);
    // The first piece that cannot be resolved ends the whole list with its error.
    if (!id) return base::Fail(id.error());
    terms.SearchTerms.push_back(std::move(*id));
  }
  return std::optional<models::FilterTerms>(std::move(terms));
}

// The category tags the pieces name: a category's first tag by its English name (any letter
// case), or a tag itself; a piece that names nothing is an error.
base::Result<json::List<std::string>> CategoryTerms(resources::KintraEndpoint& endpoint,
                                                    const std::string& text) {
  auto document = endpoint.GetCategories();
  if (!document) return base::Fail(document.error());
  auto categories = utils::CategoryList(*document);
  if (!categories) return base::Fail(categories.error());
  json::List<std::string> terms;
  for (const std::string& piece : base::Split(text, ',')) {
    // The size before the piece shows afterwards whether it matched anything; one piece may add
    // several terms, since the search goes on through the remaining categories and tags.
    const std::size_t before = terms.size();
    const std::string lowered = resources::ToLower(piece);
    for (const json::Any& category : *categories) {
      const std::vector<std::string> tags = utils::CategoryTags(category);
      const std::string name = utils::CategoryName(category);
      // A category without tags cannot be chosen by name, because front() needs at least one tag.
      if (!name.empty() && !tags.empty() && resources::ToLower(name) == lowered) {
        terms.push_back(tags.front());
      }
      for (const std::string& tag : tags) {
        // Tags are compared exactly, letter case included, unlike the names above.
        if (tag == piece) terms.push_back(piece);
      }
    }
    if (terms.size() == before) {
      return base::Fail("Could not validate category \"" + piece +
                        "\". Pleaes verify value by running \"skyctl catalog offering "
                        "category-options\". Either name or a tag value is valid");
    }
  }
  return terms;
}

}  // namespace

base::Error filterCreate(cli::Context& ctx, const Factory& f) {
  const std::string catalog = ctx.String("catalog");
  const std::string account_group = ctx.String("account-group");
  const std::string category = ctx.String("category");
  // Without the flag the text is "true", or below behaviour "1.0" the first argument when there is
  // one.
  auto include_all_value = cliutils::GetFlagOrArg(ctx, ctx.Args(), "include-all",
                                                  flag::Flags().Desc.IncludeAll, 0, "true");
  // The rule flags and the category keys they fill, in the order of the rules.
  const std::pair<const char*, const char*> rules[] = {
      {"provider", "provider"},
      {"pricing-plan", "pricing_plan"},
      {"compliance", "compliance"},
      {"release", "release"},
      {"offering-format", "format_kind"},
      {"deployment-target", "deployment_target"},
      {"type", "type"},
  };
  const std::string include_list = ctx.String("include-list");
  const std::string exclude_list = ctx.String("exclude-list");
  auto endpoint = f.Endpoint();

  // Every value is checked before any filter record is read.
  if (!include_all_value) return include_all_value.error();
  auto include_all = ParseSwitch(*include_all_value);
  if (!include_all) return include_all.error();
  models::FilterSettings filter;
  filter.IncludeAll = *include_all;
  auto included = ResolveList(endpoint, include_list);
  if (!included) return included.error();
  filter.IDFilter.Include = std::move(*included);
  auto excluded = ResolveList(endpoint, exclude_list);
  if (!excluded) return excluded.error();
  filter.IDFilter.Exclude = std::move(*excluded);
  auto add_rule = [&](const std::string& key, json::List<std::string> terms) {
    models::CategoryFilter rule;
    // Rules run against the starting set: include-all true gives Include false, and include-all
    // false gives Include true.
    rule.Include = !*include_all;
    rule.Filter = models::FilterTerms{std::move(terms)};
    filter.CategoryFilters[key] = std::move(rule);
    // Called only when a rule is added, so a filter without rules leaves the map unmarked.
    filter.CategoryFilters.SetPresent();
  };
  if (!category.empty()) {
    auto terms = CategoryTerms(endpoint, category);
    if (!terms) return terms.error();
    add_rule("category", std::move(*terms));
  }
  for (const auto& [flag_name, key] : rules) {
    const std::string value = ctx.String(flag_name);
    // An empty flag adds no rule, rather than a rule with no terms.
    if (value.empty()) continue;
    json::List<std::string> terms;
    // The pieces go in as typed, without the lookup that category values get: `--pricing-plan
    // lite,free` gives the key "pricing_plan" the terms "lite" and "free".
    for (std::string& piece : base::Split(value, ',')) terms.push_back(std::move(piece));
    add_rule(key, std::move(terms));
  }

  // The commands that write the scope back pass true as the last argument; filterGet, which only
  // reads, passes false.
  auto scope = FilterScope::Read(endpoint, catalog, account_group, true);
  if (!scope) return scope.error();
  // Replaces the filter as a whole, so rules and ID lists set earlier are gone unless the flags
  // repeat them. The assignment changes only the scope in memory until Write stores it.
  scope->filter() = std::move(filter);
  if (base::Error err = scope->Write(endpoint); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdfilter
