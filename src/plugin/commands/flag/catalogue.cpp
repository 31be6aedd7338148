/*
 * Builds the shared set of options and help texts from which commands take their flags. Flags
 * creates the set on first use and hands out a reference to it; Reload builds a new set and
 * assigns it over the old one. Texts go through T and Highlight while Build runs, so they stay as
 * they were at the last build until Reload is called. Commands copy the flag pointers, so one
 * registered before a Reload keeps its earlier flags and has to be registered again to show new
 * texts.
 */
#include "plugin/commands/flag/catalogue.h"

#include <optional>

#include "base/duration.h"
#include "plugin/commands/flag/flag.h"
#include "plugin/i18n/i18n.h"
#include "plugin/ui/highlight.h"
#include "settings/settings.h"

namespace plugin::commands::flag {
namespace {

using plugin::i18n::T;

// The quotation marks belong to the hint and are highlighted with it when WithHint puts it into a
// sentence.
constexpr std::string_view kListHint = "'skyctl catalog offering list --catalog <NAME or ID>'";
constexpr std::string_view kFilterOptionsHint = "'skyctl catalog filter options'";

// A static inside a function is created at the first call, so other code may ask for flags during
// its own static initialization. It starts empty, which is how Flags knows that nothing has been
// built yet.
std::optional<Catalogue>& Current() {
  static std::optional<Catalogue> catalogue;
  return catalogue;
}

// The sentence with its placeholder is the id handed to T, and the command is filled in
// separately, so a changed command leaves the id alone. The id must contain {{.Command}}, or the
// hint has no place to appear.
std::string WithHint(std::string_view id, std::string_view hint) {
  return T(id, {{"Command", ui::Highlight(hint)}});
}

// One string holds all spellings of an option, separated by commas. The record is const because
// the commands that list it share the same object.
FlagPtr Bool(std::string names, std::string usage) {
  return std::make_shared<const cli::BoolFlag>(std::move(names), std::move(usage));
}

// Returns the StringFlag type rather than FlagPtr, because RequiredVariant is given such flags in
// Build.
std::shared_ptr<const cli::StringFlag> Text(std::string names, std::string usage) {
  return std::make_shared<const cli::StringFlag>(std::move(names), std::move(usage));
}

// Makes a complete new set and touches no shared state, so the set in use stays intact until
// Reload assigns the result. Base entries come before their required variants, which are derived
// from them.
Catalogue Build() {
  Catalogue c;
  c.Public = Bool("public",
                  T("Optional: Choose to interact with the public catalog instead of your private "
                    "catalogs."));
  c.Reverse =
      Bool("reverse", T("Optional: Flag is only valid for services search. Use it to reverse order "
                        "the sorting order."));
  c.Global = Bool("global",
                  T("Optional: Flag is only valid for services search. Use it to operate in global "
                    "scope"));
  c.IncludeConfig = Bool("include-config",
                         T("Optional: If provided, then all configurations values will be included "
                           "and available to user during consumption."));

  // The long name comes first and the short one after it: "price, p" stands for --price and -p,
  // and the search command reads the value as "price".
  c.Price = Text("price, p",
                 T("Optional: Flag is only valid for services search. Provide a comma separated "
                   "list of pricing types."));
  // The path in this help shows the form the search takes: pieces joined by dots, following the
  // JSON members of an entry.
  c.Fields =
      Text("fields", T("Optional: Flag is only valid for services search. Customize table(i.e., "
                       "--fields name,kind,metadata.service.iam_compatible"));
  // The accepted names are not part of the flag. The search checks them in getColumns and lists
  // them in its error message.
  c.Col = Text("col",
               T("Optional: Flag is only valid for services search. It is recommended to use the "
                 "--fields flag instead to customize table."));
  c.SortBy = Text("sort-by",
                  T("Optional: Flag is only valid for services search and used to order the search "
                    "result."));
  c.Tag = Text("tag, t",
               T("Optional: Flag is only valid for services search. Provide a comma separated list "
                 "of tags. "));
  c.Region = Text("region,r",
                  T("Optional: Flag is Only valid for services search. Provide a comma separated "
                    "list of regions. Run \"skyctl zc regions\" for valid list."));
  c.KindSearch =
      Text("kind, k", T("Optional: Flag is Only valid for services search. Provide a comma "
                        "separated list of offering kinds."));
  // Two entries share the name "output" and differ in the formats their help promises. A command
  // lists the one that fits what its action can write; search takes the second.
  c.OutputJSON =
      Text("output", T("Optional: Specify output format, only JSON is supported now. The default "
                       "is terminal display."));
  c.OutputJSONOrCSV =
      Text("output", T("Optional: Specify output format. Valid options are \"json\" and \"csv\"."));
  c.Cluster = Text("cluster", T("Specify the cluster name or ID."));
  // The local keeps the pointer as a StringFlag for RequiredVariant below. The same is done for
  // name, catalog and category_offering.
  auto offering = Text("offering, o", T("Specify the offering name or ID."));
  c.Offering = offering;
  c.Version = Text("version, v", T("Specify the version."));
  c.VersionLocator = Text(
      "version-locator, vl",
      WithHint("Specify the version locator. To find it, you can run {{.Command}} and search for "
               "the particular version.",
               kListHint));
  c.Zipurl = Text("zipurl", T("Provide a \".tgz\" file containing the offering."));
  c.TargetVersion =
      Text("target-version",
           T("Provide a version to go along with the \"tgz\" being imported. This is the version "
             "that will be displayed to users when they provision this offering."));
  c.Description =
      Text("description", T("Optional: provide a short description. Provide it in quotes."));
  auto name = Text("name, n", T("Set the name of the catalog that will be created."));
  c.Name = name;
  c.AccountGroup = Text("account-group, ac",
                        T("Specify the account group name or ID. This is only applicable for "
                          "enterprise accounts."));
  // Three entries share the spelling "catalog, c", and an action reads any of them as "catalog".
  // Only the help differs: a plain choice, a switch to software search, or a filter that falls
  // back to the account level when the option is missing.
  auto catalog = Text("catalog, c", T("Specify the catalog name or ID."));
  c.Catalog = catalog;
  c.CatalogSearch =
      Text("catalog, c", T("If provided, the command will search for the software published by "
                           "your account. Specify the catalog name or ID to search by."));
  c.CatalogFilter =
      Text("catalog, c", T("Specify the catalog name or ID. If NOT specified, the filter will be "
                           "created on the account level."));
  c.Namespace = Text("namespace, n", T("Specify the Kubernetes namespace."));
  // ReadOverrideValues tells the forms apart by their ends: {"a":1} is taken as the values
  // themselves, while values.json is taken as the name of a file to read.
  c.OverrideValues = Text("override-values",
                          T("Provide override values. You can provide values either via \".json\" "
                            "file, \".txt\" file, or in line json."));
  c.WorkspaceName = Text("workspace-name",
                         T("Optional. Provide a workspace name. Default is <OfferingName-Date>."));
  c.WorkspaceTags = Text("workspace-tags", T("Optional. Provide tags to the workspace."));
  // This "category" takes one tag ID to add to an offering. CategoryFilter below has the same
  // option name but takes a comma-separated list of names or tags.
  auto category_offering =
      Text("category",
           T("A category tag ID to add to an offering, to modify where it is displayed in the "
             "catalog."));
  c.CategoryOffering = category_offering;
  c.CategoryFilter = Text(
      "category", T("Optional: Provide comma separated list of category names or tags you would "
                    "like to include or exclude. Run \"skyctl catalog offering category-options\" "
                    "to see all options"));
  // A text option and not a Bool, so that "false" can be given as a value and a missing option,
  // which the help counts as true, can be told from it. The same holds for include-all.
  c.Include = Text("include",
                   T("Default is true if flag not provided. Valid values are \"true\" and "
                     "\"false\". If true, the plans provided will be made visible to the account. "
                     "If false, the plans provided will be hidden."));
  // The documentation address is appended after the lookup, so it is not part of the id given to T
  // and can change without touching the translations.
  c.IncludeAll = Text(
      "include-all",
      T("Default is true if flag not provided. Valid values are \"true\" and \"false\". if true, "
        "the filter defaults to include the whole public catalog, and subsequent filters are "
        "exclusions. If false, the filter excludes the whole public catalog, and subsequent flags "
        "are inclusions. Read more at ") +
          std::string(settings::kPublicCatalogVisibilityDocs));
  c.IncludeList = Text("include-list",
                       T("Optional: Provide comma separated list of offerings IDs or names that "
                         "must be included in filtered public catalog."));
  c.ExcludeList = Text("exclude-list",
                       T("Optional: Provide comma separated list of offerings IDs or names that "
                         "must be excluded in filtered public catalog."));
  // The list itself does not say whether its plans are shown or hidden; by the help texts, that is
  // the part of --include.
  c.PlansList = Text("plans-list", T("Provide a comma separated list of plan IDs or names to be "
                                     "include/excluded."));
  c.Provider = Text(
      "provider",
      WithHint("Optional: Provide comma separated list of providers you would like to include or "
               "exclude. Run {{.Command}} to see all options",
               kFilterOptionsHint));
  c.PricingPlan = Text(
      "pricing-plan",
      WithHint(
          "Optional: Provide comma separated list of pricing plans you would like to include or "
          "exclude. Run {{.Command}} to see all options",
          kFilterOptionsHint));
  c.Compliance = Text("compliance", WithHint("Optional: Provide comma separated list of compliance "
                                             "categories you would like to include or "
                                             "exclude. Run {{.Command}} to see all options",
                                             kFilterOptionsHint));
  c.Release = Text("release", WithHint("Optional: Provide comma separated list of release "
                                       "categories you would like to include or "
                                       "exclude. Run {{.Command}} to see all options",
                                       kFilterOptionsHint));
  c.OfferingFormat = Text(
      "offering-format",
      WithHint(
          "Optional: Provide comma separated list of offering formats you would like to include or "
          "exclude. Run {{.Command}} to see all options",
          kFilterOptionsHint));
  c.DeploymentTarget =
      Text("deployment-target", WithHint("Optional: Provide comma separated list of deployment "
                                         "targets you would like to include or "
                                         "exclude. Run {{.Command}} to see all options",
                                         kFilterOptionsHint));
  // The search compares this value with exactly "software"; an empty value means services. A
  // --catalog leads to the software search without it.
  c.TypeSearch =
      Text("type", T("Optional. Default is \"services\". Valid options are \"services\" and "
                     "\"software\". If \"catalog\" flag is provided, then search will be for "
                     "software"));
  // Shares the name "type" with TypeSearch but takes a comma-separated list, so the two belong to
  // different commands.
  c.TypeFilter =
      Text("type",
           WithHint("Optional: Provide comma separated list of types you would like to include or "
                    "exclude. Run {{.Command}} to see all options",
                    kFilterOptionsHint));

  // Following a validation or preinstall job until it ends.
  c.Wait =
      Bool("wait", T("Optional: Wait until the job has ended, showing its progress, and exit with "
                     "status 1 if it fails or the time-out passes."));
  // Makes one "timeout" option per kind of job, because the help names a different default for
  // each. The duration goes only into the text: the flag holds no default value, so the code that
  // waits must apply the same constant itself.
  auto timeout = [](std::chrono::seconds default_timeout) {
    return Text("timeout",
                T("Optional: With --wait, how long to wait at most, such as \"90s\", \"10m\" or "
                  "\"1h30m\", or a number of seconds. The default is {{.Default}}.",
                  {{"Default", base::FormatDuration(default_timeout)}}));
  };
  c.TimeoutValidation = timeout(kValidationTimeout);
  c.TimeoutPreinstall = timeout(kPreinstallTimeout);

  // Required variants, made after their base entries.
  c.OfferingRequired = RequiredVariant(*offering);
  c.NameRequired = RequiredVariant(*name);
  c.CatalogRequired = RequiredVariant(*catalog);
  // Derived from the offering's category option only; the filter's category has no required
  // variant and stays optional.
  c.CategoryOfferingRequired = RequiredVariant(*category_offering);

  // A reference into c, so these assignments fill the set that is returned. The texts are separate
  // from the help of the flags above: changing one leaves the other as it was, even where both
  // read the same, as for the catalog name.
  Descriptions& d = c.Desc;
  d.Name = T("Set the name of the catalog that will be created.");
  d.Description = T("Description");
  d.Catalog = T("catalog name or ID");
  d.Offering = T("offering ID");
  d.Version = T("Version name");
  d.Cluster = T("cluster ID");
  d.Namespace = T("namespace");
  d.Category = T("valid category tag (i.e., network, storage, ai, dev_ops)");
  d.Zipurl = T("Zip URL Flag Value. This is a \"tgz\" file containing the package.");
  d.IncludeConfig =
      T("Provide this flag to import all configurations items and expose them to the user during "
        "installation.");
  d.TargetVersion = T("Optional: The application version of the \"tgz\" being imported.");
  // Uses the same hint as the VersionLocator flag, so both texts name the same command.
  d.VersionLocator = WithHint(
      "The version locator is needed to find particular version. You can find it using the "
      "command: {{.Command}}",
      kListHint);
  d.OverrideValues = T("Override Values. Must be provided in the form of a json file");
  d.WorkspaceName = T("Optional. Workspace name");
  d.WorkspaceTags = T("Optional. Workspace tags");
  d.IncludeAll = T("Include All Flag Value");
  d.Include = T("Include flag value");

  // From here on the entries are plain texts and not options, although names such as
  // CategoryOfferingManagement resemble the category flags above.
  c.AppDescription = T("Manage Orvane Cloud Catalogs.");
  c.CategoryOfferingManagement = T("Offering Management Commands");
  c.CategoryReferenceManagement = T("Reference Management Commands");
  c.CategoryZendel = T("Zendel Commands");
  c.CategoryInformation = T("Information Category");
  return c;
}

}  // namespace

// Build finishes before the assignment, so an exception in it leaves the old set in place. Once a
// set exists, the assignment replaces its contents but not its address: a reference from Flags
// stays valid and shows the new entries, while copied flag pointers keep the old flags alive.
void Reload() { Current() = Build(); }

// The check comes before the dereference because reading an empty optional is undefined; Reload
// fills it, so the returned reference has a set behind it.
const Catalogue& Flags() {
  if (!Current()) Reload();
  return *Current();
}

}  // namespace plugin::commands::flag
