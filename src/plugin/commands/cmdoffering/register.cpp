/*
 * Builds the `offering` command group and ties each subcommand to its handler. A local helper
 * packs the name, description, flags and category into a command and binds the factory to its
 * action. The completed group is then pluralized into the list that is returned. No handler runs
 * here; this code only decides what can be called and with which flags.
 */
#include "plugin/commands/cmdoffering/register.h"

#include "plugin/commands/cliutils/pluralize.h"
#include "plugin/commands/cmdoffering/categories.h"
#include "plugin/commands/cmdoffering/drafts.h"
#include "plugin/commands/cmdoffering/import.h"
#include "plugin/commands/cmdoffering/inspect.h"
#include "plugin/commands/cmdoffering/publishing.h"
#include "plugin/commands/cmdoffering/validation.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/flag/flag.h"
#include "plugin/i18n/i18n.h"
#include "plugin/ui/highlight.h"

namespace plugin::commands::cmdoffering {

using plugin::i18n::T;

std::vector<cli::Command> RegisterCommands(const Factory& factory) {
  // The descriptions are translated while the commands are being built, so the language has to be
  // settled before this function is called; a later change would not reach them.
  const auto& f = flag::Flags();
  // Captures by reference, which is fine as the helper is used only inside this function. An empty
  // category is the default; `list` and `search` are the subcommands that name one.
  auto sub = [&](std::string name, Action action, std::string description, cli::FlagList flags,
                 std::string category = "") {
    cli::Command c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.category = std::move(category);
    c.flags = std::move(flags);
    // The handlers share one signature, context and factory, so a single Bind serves them all and
    // the command's action needs the context alone.
    c.action = Bind(factory, action);
    return c;
  };

  cli::Command group;
  group.name = "offering";
  group.description = T("View and Modify offering.");
  group.category = f.CategoryOfferingManagement;
  // A flag belongs in the list of the command whose handler reads it: `validate` lists the
  // cluster, namespace and override flags that offeringValidate reads. The time-out flag has to
  // match the constant that the handler gives to ReadWaitFlags, so the preinstall commands list
  // TimeoutPreinstall and the validation commands TimeoutValidation. `search` takes the plain
  // catalog and offering flags, because there they only narrow the result.
  group.subcommands = {
      sub("create", offeringCreate, T("Create an offering."),
          {f.CatalogRequired, f.Zipurl, f.IncludeConfig}),
      sub("delete", offeringDelete, T("Delete an offering."),
          {f.CatalogRequired, f.OfferingRequired}),
      sub("import-version", offeringImportVersion, T("Import a new version."),
          {f.CatalogRequired, f.OfferingRequired, f.Zipurl, f.TargetVersion, f.IncludeConfig}),
      sub("get", offeringGet, T("View the details of an offering."),
          {f.CatalogRequired, f.OfferingRequired, f.OutputJSON}),
      sub("preinstall", offeringPreinstall, T("Run the preinstall script for the offering."),
          {f.VersionLocator, f.Cluster, f.Namespace, f.Wait, f.TimeoutPreinstall}),
      sub("preinstall-status", offeringPreinstallStatus,
          T("Get the status of the preinstall script."),
          {f.VersionLocator, f.Cluster, f.Namespace, f.OutputJSON, f.Wait, f.TimeoutPreinstall}),
      sub("validate", offeringValidate,
          T("Validate that the installation script for the offering works."),
          {f.VersionLocator, f.Cluster, f.Namespace, f.OverrideValues, f.WorkspaceName,
           f.WorkspaceTags, f.Wait, f.TimeoutValidation}),
      sub("validate-status", offeringValidateStatus, T("Get the status of the validation."),
          {f.VersionLocator, f.OutputJSON, f.Wait, f.TimeoutValidation}),
      sub("publish-to-account", offeringPromoteToAccount,
          T("Make offering visible to all users in the account."), {f.VersionLocator}),
      sub("publish-to-orvane", offeringPromoteToOrvane, T("Make offering visible to all Orvaners."),
          {f.VersionLocator}),
      sub("publish-to-public", offeringPromoteToPublic,
          T("Make offering visible to all users on the Orvane Cloud."), {f.VersionLocator}),
      sub("deprecate", offeringDeprecate, T("Deprecate an offering version."), {f.VersionLocator}),
      sub("restore", offeringRestore, T("Restore a previously deprecated offering version."),
          {f.VersionLocator}),
      sub("list", listOfferings, T("Retrieve a list of offerings in a particular catalog."),
          {f.CatalogRequired, f.OutputJSON}, f.CategoryInformation),
      sub("search", search,
          T("Get a thorough list of offerings, which you can filter by catalogs, offerings, and "
            "versions."),
          {f.Catalog, f.Offering, f.Version, f.OutputJSON}, f.CategoryInformation),
      sub("create-draft", offeringCreateDraft, T("Create a draft copy of an existing version."),
          {f.VersionLocator}),
      sub("merge-draft", offeringMergeDraft, T("Merge draft copy into existing version."),
          {f.VersionLocator}),
      sub("refresh-version", offeringRefreshVersion,
          T("Update the \".tgz\" file of an existing draft copy version."),
          {f.VersionLocator, f.Zipurl, f.IncludeConfig}),
      sub("delete-version", versionDelete, T("Delete a version of an offering."),
          {f.VersionLocator}),
      sub("categories", offeringCategories, T("List categories of  a version of an offering."),
          {f.CatalogRequired, f.OfferingRequired, f.OutputJSON}),
      sub("add-category", addOfferingCategory,
          T("Add a category tag to an offering. You can provide either the category name or tag, "
            "which you can find by running {{.CategoryOptions}}. The Offerings must be placed in "
            "a category to be visible in the catalog.",
            {{"CategoryOptions", ui::Highlight("skyctl catalog offering category-options")}}),
          {f.CatalogRequired, f.OfferingRequired, f.CategoryOfferingRequired}),
      sub("category-options", offeringCategoryChoices, T("Get list of category choices."),
          {f.OutputJSON}),
  };
  // The group is moved away here, so every subcommand has to be in place before this call.
  return cliutils::PluralizeCommands(std::move(group));
}

}  // namespace plugin::commands::cmdoffering
