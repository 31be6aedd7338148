/*
 * Shows and changes the visibility filter that a FilterScope holds, and hides or shows the public
 * catalog for an account. A change reads the scope, edits its filter in place through the
 * reference filter() returns, and stores it with Write; leaving before that call stores nothing.
 * For display, JSON gives the filter with its tags and IDs, while the text form first turns them
 * into names in the loaded copy, which is then only printed.
 */
#include "plugin/commands/cmdfilter/filters.h"

#include <cstdio>

#include "base/strings.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdfilter/scope.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/categories.h"
#include "plugin/utils/printers.h"
#include "settings/settings.h"

namespace plugin::commands::cmdfilter {
namespace {

// The values each rule key accepts.
models::AvailableFilters OptionLists() {
  // The category list is not set here, because filterOptions fills it from the service.
  models::AvailableFilters lists;
  lists.FormatKindFilters = {"stackora", "helm", "terraform"};
  lists.TargetFilters = {"target_zup", "target_zorl"};
  lists.ProviderFilters = {"orvane_created", "bitnami_created", "orvane_community",
                           "orvane_third_party", "orvane_experimental"};
  lists.PricingFilters = {"lite", "free"};
  lists.ComplianceFilters = {"eu_access", "hipaa", "rc_compatible", "service_endpoint_supported"};
  lists.ReleaseFilters = {"orvane_beta", "dedicated", "orvane_deprecated"};
  lists.TypeFilters = {"iaas", "offering", "service", "template", "runtime"};
  return lists;
}

// Category tags in the "category" rule become the English names of their categories.
base::Error NameCategories(resources::KintraEndpoint& endpoint, models::FilterSettings& filter) {
  auto entry = filter.CategoryFilters.find("category");
  if (entry == filter.CategoryFilters.end()) return {};
  models::CategoryFilter& rule = entry->second;
  // With neither Include nor terms there is nothing to name, and the request for the categories is
  // saved.
  if (!rule.Include && !rule.Filter) return {};
  auto document = endpoint.GetCategories();
  if (!document) return document.error();
  auto categories = utils::CategoryList(*document);
  if (!categories) return categories.error();
  json::List<std::string> names;
  const json::List<std::string> terms =
      rule.Filter ? rule.Filter->SearchTerms : json::List<std::string>();
  // Names come out in the order of the category document, not of the rule. A category is named
  // once for each matching tag, so two of its tags in the rule give its name twice, and a term
  // that matches no tag is left out.
  for (const json::Any& category : *categories) {
    const std::vector<std::string> tags = utils::CategoryTags(category);
    for (const std::string& term : terms) {
      for (const std::string& tag : tags) {
        if (term == tag) names.push_back(utils::CategoryName(category));
      }
    }
  }
  // A rule with Include set but no terms gets this far; the list must exist before the next line
  // assigns to it, and it ends up empty.
  if (!rule.Filter) rule.Filter.emplace();
  rule.Filter->SearchTerms = std::move(names);
  return {};
}

// Offering and plan IDs become their English display names, joined with ":".
base::Error NameIDs(resources::KintraEndpoint& endpoint, std::optional<models::FilterTerms>& list) {
  if (!list) return {};
  for (std::string& term : list->SearchTerms) {
    std::string named;
    // Terms have the form that filterOffering stores, an offering ID alone or "offering/plan". If
    // the two objects of "a/b" are displayed as "Store" and "Lite", `named` grows from "Store" to
    // "Store:Lite".
    for (const std::string& id : base::Split(term, '/')) {
      auto object = endpoint.GetGCObject(id);
      // Terms before the failing one are already renamed by now, so the caller must not go on to
      // use the list.
      if (!object) return object.error();
      if (!named.empty()) named += ':';
      named += object->OverviewUI.En.DisplayName;
    }
    term = std::move(named);
  }
  return {};
}

// The whole public catalog, no rules.
models::FilterSettings ResetFilter() {
  models::FilterSettings reset;
  reset.IncludeAll = true;
  return reset;
}

base::Error SetPublicCatalogHidden(const Factory& f, bool hidden) {
  auto endpoint = f.Endpoint();
  // The whole account record is read, changed in one field and sent back, so that its other
  // settings keep their values.
  auto account = endpoint.GetCatalogAccount();
  if (!account) return account.error();
  account->HideOrvaneCloudCatalog = hidden;
  if (base::Error err = endpoint.SetCatalogAccount(*account); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

}  // namespace

base::Result<bool> ParseSwitch(const std::string& value) {
  // Lowering first lets "T" and "TRUE" pass as well; other texts, the empty one included, are
  // errors.
  const std::string lowered = base::AsciiLower(value);
  if (lowered == "1" || lowered == "t" || lowered == "true") return true;
  if (lowered == "0" || lowered == "f" || lowered == "false") return false;
  std::string message(settings::kInvalidBooleanFormat);
  // The format must contain "%s": without it find returns npos and replace throws
  // std::out_of_range. The message shows the lowered text, so "Maybe" is reported as "maybe".
  message.replace(message.find("%s"), 2, lowered);
  return base::Fail(message);
}

base::Error filterGet(cli::Context& ctx, const Factory& f) {
  const std::string catalog = ctx.String("catalog");
  const std::string account_group = ctx.String("account-group");
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto endpoint = f.Endpoint();
  auto scope = FilterScope::Read(endpoint, catalog, account_group, false);
  if (!scope) return scope.error();
  models::FilterSettings& filter = scope->filter();
  // JSON leaves before the naming steps, so it keeps the tags and IDs and needs no further
  // requests.
  if (json) {
    cliutils::WriteJSON(f.UI, filter);
    return {};
  }
  // These steps overwrite the scope's filter in place. Adding a Write after them would store
  // display names where tags and IDs belong.
  if (base::Error err = NameCategories(endpoint, filter); !err.ok()) return err;
  if (base::Error err = NameIDs(endpoint, filter.IDFilter.Include); !err.ok()) return err;
  if (base::Error err = NameIDs(endpoint, filter.IDFilter.Exclude); !err.ok()) return err;
  utils::PrintFilters(f.UI, filter);
  return {};
}

base::Error filterOptions(cli::Context& ctx, const Factory& f) {
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto endpoint = f.Endpoint();
  auto document = endpoint.GetCategories();
  if (!document) return document.error();
  auto categories = utils::CategoryList(*document);
  if (!categories) return categories.error();
  models::AvailableFilters lists = OptionLists();
  // Takes the whole category entries of the document, where the other lists are fixed strings.
  lists.CategoryFilters = std::move(*categories);
  if (json) {
    cliutils::WriteJSON(f.UI, lists);
  } else {
    utils::PrintFilterLabels(f.UI, lists);
  }
  return {};
}

base::Error filterOffering(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();
  const std::string catalog = ctx.String("catalog");
  const std::string account_group = ctx.String("account-group");
  const std::string offering = ctx.String("offering");
  const std::string plans = ctx.String("plans-list");
  auto include_value =
      cliutils::GetFlagOrArg(ctx, ctx.Args(), "include", flag::Flags().Desc.Include, 0, "true");
  if (!include_value) return include_value.error();
  if (offering.empty()) return errors::ErrOfferingRequiredForFilter();
  auto include = ParseSwitch(*include_value);
  if (!include) return include.error();

  auto scope = FilterScope::Read(endpoint, catalog, account_group, true);
  if (!scope) return scope.error();
  auto offering_id = endpoint.SearchForGCObject(offering);
  if (!offering_id) return offering_id.error();
  // Terms are gathered here first, so an unknown or foreign plan returns before the filter is
  // touched.
  std::vector<std::string> terms;
  if (plans.empty()) {
    // Without plans the offering's ID alone is the term; with plans p1 and p2 of offering o1 the
    // terms are "o1/p1" and "o1/p2", and no plain "o1" is added.
    terms.push_back(*offering_id);
  } else {
    for (const std::string& plan : base::Split(plans, ',')) {
      auto plan_id = endpoint.SearchForGCObject(plan);
      if (!plan_id) return plan_id.error();
      auto object = endpoint.GetGCObject(*plan_id);
      if (!object) return object.error();
      // A plan found by name may belong to another offering, so its parent must be the offering
      // given.
      if (object->ParentID != *offering_id) return errors::ErrPlanNotFound();
      terms.push_back(*offering_id + "/" + *plan_id);
    }
  }
  // Must stay a reference: the terms appended through it have to land in the scope's own filter,
  // which Write stores.
  std::optional<models::FilterTerms>& list =
      *include ? scope->filter().IDFilter.Include : scope->filter().IDFilter.Exclude;
  // The chosen list may be absent from the filter and must exist before terms are appended; terms
  // already in it are kept.
  if (!list) list.emplace();
  for (std::string& term : terms) list->SearchTerms.push_back(std::move(term));
  if (base::Error err = scope->Write(endpoint); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

base::Error filterDelete(cli::Context& ctx, const Factory& f) {
  const std::string catalog = ctx.String("catalog");
  const std::string account_group = ctx.String("account-group");
  auto endpoint = f.Endpoint();
  auto scope = FilterScope::Read(endpoint, catalog, account_group, true);
  if (!scope) return scope.error();
  // Deleting means storing a filter that includes everything and has no rules or ID lists, through
  // the same Write as any other change.
  scope->filter() = ResetFilter();
  if (base::Error err = scope->Write(endpoint); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

base::Error hideOrvanePublicCatalog(cli::Context& /*ctx*/, const Factory& f) {
  // The setting belongs to the account and not to a filter, so no scope is read and the command's
  // options play no part.
  return SetPublicCatalogHidden(f, true);
}

base::Error showOrvanePublicCatalog(cli::Context& /*ctx*/, const Factory& f) {
  return SetPublicCatalogHidden(f, false);
}

}  // namespace plugin::commands::cmdfilter
