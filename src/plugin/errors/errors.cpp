/*
 * Builds one table of ready-made error values and hands out references into it. Init fills the
 * table at start-up; if an accessor runs first, Get fills it instead, so no caller meets an empty
 * one. Build translates each message and inserts the highlighted command names at that moment, so
 * the translation function and the colour switch must be set up before the first fill. A later
 * change of language leaves the stored messages as they are until Init runs again.
 */
#include "plugin/errors/errors.h"

#include <optional>
#include <string>

#include "plugin/i18n/i18n.h"
#include "plugin/ui/highlight.h"
#include "settings/settings.h"

namespace plugin::errors {
namespace {

// A new condition needs three things: a field here, an assignment in Build and an accessor below.
// A field that Build misses stays default-constructed, and a default base::Error counts as no
// error, as in the ExitStatusOf({}) calls that report success.
struct Catalogue {
  base::Error NotLoggedIn, ResourceGroupRequired, CatalogNameRequired, PublicOrCatalogRequired,
      CatalogNotFound, CatalogAmbiguous, OfferingNotFound, OfferingAmbiguous,
      VersionLocatorRequired, DraftVersionOnly, PublishedVersionOnly, DeprecatedVersionOnly,
      NoPermissionCreateCatalog, NoPermissionDeleteCatalog, NoPermissionCreateWorkspace,
      NoPermissionPromote, OrvanePublishNotApproved, PublicPublishNotApproved,
      NoPermissionAccountFilter, AccountGroupNotFound, OfferingRequiredForFilter, PlanNotFound,
      OneSearchArgument, UnableToParseJSON, UnableToReadFile, InvalidInput, CreatingCSVFile,
      WritingFile;
};

// The English literal is the id handed to T, so rewording it also changes what its translation is
// looked up by. The error receives the finished text, not the template, and so cannot be
// translated again later.
base::Error Make(std::string_view id, const plugin::i18n::Data& data = {}) {
  return base::Error::New(plugin::i18n::T(id, data));
}

Catalogue Build() {
  Catalogue c;
  // Each key must match a placeholder name: {{.Login}} becomes 'skyctl login' and {{.LoginSSO}}
  // becomes 'skyctl login -sso', so the text ends "Please run 'skyctl login' or 'skyctl login
  // -sso' first.", apart from what Highlight adds.
  c.NotLoggedIn = Make(
      "You are not logged in and cannot run this command. Please run {{.Login}} or {{.LoginSSO}} "
      "first.",
      {{"Login", ui::Highlight("'skyctl login'")},
       {"LoginSSO", ui::Highlight("'skyctl login -sso'")}});
  // Adjacent literals are joined with nothing between them, so the space that ends "a resource "
  // keeps it apart from "group."; dropping it would change the id as well.
  c.ResourceGroupRequired = Make(
      "Resource group required. run command {{.TargetResourceGroups}} to target a resource "
      "group. run {{.ListResourceGroups}} to see available groups.",
      {{"TargetResourceGroups", ui::Highlight("'skyctl target -g <name>'")},
       {"ListResourceGroups", ui::Highlight("'skyctl resource groups'")}});
  c.CatalogNameRequired = Make("You must provide a catalog name, using the flag --name.");
  c.PublicOrCatalogRequired =
      Make("If not targeting the public catalog, you must provide the --catalog flag");
  c.CatalogNotFound = Make(
      "Could not find the catalog specified. Please make sure to input valid ID or name of the "
      "catalog. If the name has spaces in it, please provide the full name in quotes.");
  c.CatalogAmbiguous = Make(
      "More than one catalog matches the name provided. Please provide more specific name. The "
      "catalog ID is also a viable value.");
  c.OfferingNotFound = Make(
      "Could not find the offering specified. Please make sure to input valid ID or name of the "
      "offering. If the name has spaces in it, please provide the full name in quotes.");
  c.OfferingAmbiguous = Make(
      "More than one offering matches the name provided. Please provide more specific name. The "
      "offering ID is also a viable value.");
  c.VersionLocatorRequired = Make(
      "The version-locator flag is required. Use the command {{.Command}} to find the version "
      "locator.",
      {{"Command", ui::Highlight("'skyctl catalog offering list --catalog <NAME or ID>'")}});
  c.DraftVersionOnly = Make(
      "This command can only be used on draft versions. You can create a new draft version by "
      "running command {{.CreateDraft}}.",
      {{"CreateDraft", ui::Highlight("'skyctl catalog offering create-draft'")}});
  c.PublishedVersionOnly = Make("This command can only be used on published versions.");
  c.DeprecatedVersionOnly = Make("This command can only be used on deprecated versions.");
  c.NoPermissionCreateCatalog = Make(
      "You do not have the permission to create a catalog in this account. Contact an account "
      "administrator to request IAM editor permission in the Zendel service.");
  c.NoPermissionDeleteCatalog = Make(
      "You do not have the permission to delete this catalog. Contact an account administrator "
      "to request IAM editor permission in the Zendel service.");
  c.NoPermissionCreateWorkspace = Make(
      "You do not have the permission to create a workspace, which is necessary to validate an "
      "offering. Contact an account administrator to request IAM manager permission in the "
      "Plandera service.");
  c.NoPermissionPromote = Make(
      "You do not have the permission to promote an offering. Contact an account administrator "
      "to request IAM promote permission in the Zendel service.");
  c.OrvanePublishNotApproved = Make(
      "Your account has not been granted permission to publish this offering to Orvaners. This "
      "requires compliance work and business approval.");
  // The id comes from the settings here, so its wording is changed there and not in this function.
  c.PublicPublishNotApproved = Make(settings::kPublicPublishNotApproved);
  c.NoPermissionAccountFilter = Make(
      "You do not have the permission to create an account-level filter. Contact an account "
      "administrator to request IAM administrator permission in the Zendel service.");
  // The command is spelled out in the id instead of filling a placeholder, so it does not pass
  // through Highlight.
  c.AccountGroupNotFound = Make(
      "The account group provided could not be found. You must provide either the ID or Name. "
      "Find them using 'skyctl enterprise account-groups --recursive'");
  c.OfferingRequiredForFilter =
      Make("The offering is required in order to filter offering and/or plans");
  c.PlanNotFound = Make("Plan could not be found for this offering");
  c.OneSearchArgument = Make(
      "Other than the flags available, you can provide only one search argument. If it's "
      "multpile words, put it in quotes");
  c.UnableToParseJSON = Make("Unable to parse JSON");
  c.UnableToReadFile = Make("Unable to read the file");
  c.InvalidInput = Make(
      "Invalid input. For a list of required parameters, see documentation for the catalog entry "
      "model.");
  c.CreatingCSVFile = Make("Error Creating CSV File. Try again");
  c.WritingFile = Make("Error Writing to File. Try again");
  return c;
}

// The function-local static is constructed on the first call, so the order in which other files'
// statics start does not matter. An empty optional marks a catalogue that is not built yet.
std::optional<Catalogue>& Current() {
  static std::optional<Catalogue> catalogue;
  return catalogue;
}

// Build runs to its end before the assignment, so if it throws, the optional stays empty and the
// next call tries again. Once filled, the catalogue is only read here.
const Catalogue& Get() {
  if (!Current()) Current() = Build();
  return *Current();
}

}  // namespace

// Replaces the catalogue even when one exists, unlike Get. The new values are assigned into the
// same objects, so references taken earlier stay valid but then show the new messages.
void Init() { Current() = Build(); }

// The reference points into the process-wide catalogue, so it can be kept without a copy while the
// process runs. A first call without Init builds all the messages in the language current at that
// moment, which may no longer be English.
const base::Error& ErrNotLoggedIn() { return Get().NotLoggedIn; }
const base::Error& ErrResourceGroupRequired() { return Get().ResourceGroupRequired; }
const base::Error& ErrCatalogNameRequired() { return Get().CatalogNameRequired; }
const base::Error& ErrPublicOrCatalogRequired() { return Get().PublicOrCatalogRequired; }
const base::Error& ErrCatalogNotFound() { return Get().CatalogNotFound; }
const base::Error& ErrCatalogAmbiguous() { return Get().CatalogAmbiguous; }
const base::Error& ErrOfferingNotFound() { return Get().OfferingNotFound; }
const base::Error& ErrOfferingAmbiguous() { return Get().OfferingAmbiguous; }
const base::Error& ErrVersionLocatorRequired() { return Get().VersionLocatorRequired; }
const base::Error& ErrDraftVersionOnly() { return Get().DraftVersionOnly; }
const base::Error& ErrPublishedVersionOnly() { return Get().PublishedVersionOnly; }
const base::Error& ErrDeprecatedVersionOnly() { return Get().DeprecatedVersionOnly; }
const base::Error& ErrNoPermissionCreateCatalog() { return Get().NoPermissionCreateCatalog; }
const base::Error& ErrNoPermissionDeleteCatalog() { return Get().NoPermissionDeleteCatalog; }
const base::Error& ErrNoPermissionCreateWorkspace() { return Get().NoPermissionCreateWorkspace; }
const base::Error& ErrNoPermissionPromote() { return Get().NoPermissionPromote; }
const base::Error& ErrOrvanePublishNotApproved() { return Get().OrvanePublishNotApproved; }
const base::Error& ErrPublicPublishNotApproved() { return Get().PublicPublishNotApproved; }
const base::Error& ErrNoPermissionAccountFilter() { return Get().NoPermissionAccountFilter; }
const base::Error& ErrAccountGroupNotFound() { return Get().AccountGroupNotFound; }
const base::Error& ErrOfferingRequiredForFilter() { return Get().OfferingRequiredForFilter; }
const base::Error& ErrPlanNotFound() { return Get().PlanNotFound; }
const base::Error& ErrOneSearchArgument() { return Get().OneSearchArgument; }
const base::Error& ErrUnableToParseJSON() { return Get().UnableToParseJSON; }
const base::Error& ErrUnableToReadFile() { return Get().UnableToReadFile; }
const base::Error& ErrInvalidInput() { return Get().InvalidInput; }
const base::Error& ErrCreatingCSVFile() { return Get().CreatingCSVFile; }
const base::Error& ErrWritingFile() { return Get().WritingFile; }

}  // namespace plugin::errors
