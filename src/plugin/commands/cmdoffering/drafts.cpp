/*
 * Carries out the draft and deletion commands for a single version, addressed by its locator.
 * Creating and merging a draft share a helper that reads the locator and checks the version's
 * state before the service is asked to act. Refreshing does its own lookup because it needs the
 * offering's details as well, and deleting sends the locator on without a lookup. Each command
 * reports OK only after the service call has succeeded.
 */
#include "plugin/commands/cmdoffering/drafts.h"

#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdoffering {
namespace {

// The locator (an empty one is the version-locator error), then the lookup in the gate's state.
base::Result<std::string> CheckedLocator(cli::Context& ctx, resources::KintraEndpoint& endpoint,
                                         const StateGate& gate) {
  auto locator = ReadLocator(ctx);
  if (!locator) return locator;
  // The lookup serves only as a check and its result is dropped, because the callers act on the
  // locator alone.
  if (auto found = LookupVersionIn(endpoint, *locator, gate); !found) {
    return base::Fail(found.error());
  }
  return locator;
}

}  // namespace

base::Error offeringRefreshVersion(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string include_config = ReadSwitch(ctx, "include-config");
  std::string zipurl = ReadOptionalValue(ctx, "zipurl", desc.Zipurl);
  // An absent locator is the required-flag usage error here, not the ErrVersionLocatorRequired
  // that the other commands give.
  auto locator = ReadRequiredLocator(ctx);
  if (!locator) return locator.error();

  auto found = LookupVersion(*endpoint, *locator);
  if (!found) return found.error();
  // Both references point into found, which must stay alive until the message below is built.
  const models::Offering& offering = found->offering();
  const models::Version& version = found->version();
  // Tested before ReloadVersion, so a version that is not a draft copy is left untouched.
  if (!IsDraftCopy(version)) return errors::ErrDraftVersionOnly();

  // The reload names the version by catalog ID, offering ID and version number taken from the
  // reply, not by the locator.
  if (base::Error err = endpoint->ReloadVersion(offering.CatalogID, offering.ID, version.Version,
                                                zipurl, include_config);
      !err.ok()) {
    return err;
  }
  f.UI.Say(i18n::T("Refreshing version {{.Version}} of {{.Offering}} to use {{.Zipurl}}",
                   {{"Version", sdk::terminal::EntityNameColor(version.Version)},
                    {"Offering", sdk::terminal::EntityNameColor(offering.Label)},
                    {"Zipurl", zipurl}}));
  f.UI.Ok();
  return {};
}

base::Error offeringCreateDraft(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  // The gate looks at the current state: "account-published" passes, while a version whose state
  // lacks "-published" gets ErrPublishedVersionOnly and no draft is requested.
  auto locator = CheckedLocator(ctx, *endpoint, {IsPublished, errors::ErrPublishedVersionOnly});
  if (!locator) return locator.error();
  if (base::Error err = endpoint->CreateDraft(*locator); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

base::Error offeringMergeDraft(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  // This gate looks at the version number instead of the state, so "1.2.0-draft" passes whatever
  // its state is.
  auto locator = CheckedLocator(ctx, *endpoint, {IsDraftCopy, errors::ErrDraftVersionOnly});
  if (!locator) return locator.error();
  if (base::Error err = endpoint->MergeDraft(*locator); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

base::Error versionDelete(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  // There is no state gate, so drafts and published versions alike go to DeleteVersion, and a
  // refusal can only come back as that call's error.
  auto locator = ReadLocator(ctx);
  if (!locator) return locator.error();
  if (base::Error err = endpoint->DeleteVersion(*locator); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdoffering
