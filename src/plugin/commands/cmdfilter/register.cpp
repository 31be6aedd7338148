/*
 * Builds the command tree for the visibility filters and pairs each subcommand name with the
 * handler that runs it. A local helper turns a name, a handler, a help text and a flag list into
 * one command, with the factory bound to the handler. The finished group then goes through
 * PluralizeCommands, whose result is what the caller registers.
 */
#include "plugin/commands/cmdfilter/register.h"

#include "plugin/commands/cliutils/pluralize.h"
#include "plugin/commands/cmdfilter/create.h"
#include "plugin/commands/cmdfilter/filters.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::cmdfilter {

using plugin::i18n::T;

std::vector<cli::Command> RegisterCommands(const Factory& factory) {
  const auto& f = flag::Flags();
  // The factory is captured by reference, which is enough because the helper is called only while
  // RegisterCommands runs. Bind gives the stored action its factory, so the handlers need no
  // global state.
  auto sub = [&factory](std::string name, Action action, std::string description,
                        cli::FlagList flags) {
    cli::Command c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.flags = std::move(flags);
    c.action = Bind(factory, action);
    return c;
  };
  // One text serves both the hide and the show command, so a change here alters the help of both.
  const std::string visibility =
      T("By default, the catalog is visible to all users in this account. You can make products "
        "available only to the users you choose by turning off visibility to the Orvane Cloud "
        "catalog and adding the products to your private catalogs.");

  cli::Command group;
  group.name = "filter";
  group.description = T("View and Modify account and catalog filters.");
  group.category = f.CategoryZendel;
  // The create command takes its catalog from f.CatalogFilter, while get, delete and offering use
  // f.Catalog.
  group.subcommands = {
      sub("get", filterGet, T("Get filter details for either the account or a particular catalog."),
          {f.Catalog, f.AccountGroup, f.OutputJSON}),
      sub("options", filterOptions, T("Get filter options for each filter category."),
          {f.OutputJSON}),
      sub("delete", filterDelete,
          T("Delete the filter. This defaults to the account level unless a catalog is "
            "specified. It will reset filter to include the whole public catalog."),
          {f.Catalog, f.AccountGroup}),
      sub("offering", filterOffering,
          T("Update the filter to include or exclude particular offering plans."),
          {f.Catalog, f.PlansList, f.AccountGroup, f.Offering, f.Include}),
      sub("create", filterCreate,
          T("Create a new filter. If a filter already exists, this will override the current "
            "filter."),
          {f.CatalogFilter, f.AccountGroup, f.IncludeAll, f.CategoryFilter, f.Provider,
           f.PricingPlan, f.Compliance, f.Release, f.OfferingFormat, f.DeploymentTarget,
           f.TypeFilter, f.IncludeList, f.ExcludeList}),
      sub("hide-orvane-public-catalog", hideOrvanePublicCatalog, visibility, {}),
      sub("show-orvane-public-catalog", showOrvanePublicCatalog, visibility, {}),
  };
  // The group is moved out here, so it must be complete by this point and not read afterwards.
  return cliutils::PluralizeCommands(std::move(group));
}

}  // namespace plugin::commands::cmdfilter
