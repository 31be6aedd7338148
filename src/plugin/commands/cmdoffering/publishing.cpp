#include "plugin/commands/cmdoffering/publishing.h"

#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdoffering {
namespace {

using Operation = base::Error (resources::KintraEndpoint::*)(const std::string& locator);

// A right of the catalog context and the refusal without it.
struct Right {
  bool models::CatalogContext::*granted;
  const base::Error& (*refusal)();
};

// The message before the request, with the offering's label, then the request and OK.
base::Error Announce(const Factory& f, resources::KintraEndpoint& endpoint,
                     const VersionLookup& found, const char* message, Operation operation,
                     const std::string& locator) {
  f.UI.Say(
      i18n::T(message, {{"Offering", sdk::terminal::EntityNameColor(found.offering().Label)}}));
  if (base::Error err = (endpoint.*operation)(locator); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

// The publishing commands: the rights of the catalog that holds the version, in order, before
// the version is looked up. `locator_first` says whether an empty locator is refused before the
// rights are asked for (publish-to-account) or only after them (the other two).
base::Error Publish(cli::Context& ctx, const Factory& f, std::initializer_list<Right> rights,
                    bool locator_first, const char* message, Operation operation) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  std::string locator =
      ReadOptionalValue(ctx, "version-locator", flag::Flags().Desc.VersionLocator);
  if (locator_first && locator.empty()) return errors::ErrVersionLocatorRequired();
  auto context = endpoint->GetCatalogContext(CatalogIDOfLocator(locator));
  if (!context) return context.error();
  for (const Right& right : rights) {
    if (!((*context).*(right.granted))) return right.refusal();
  }
  if (locator.empty()) return errors::ErrVersionLocatorRequired();
  auto found = LookupVersion(*endpoint, locator);
  if (!found) return found.error();
  return Announce(f, *endpoint, *found, message, operation, locator);
}

// Deprecation and restoration: no rights are asked for; the version's state decides.
base::Error MoveState(cli::Context& ctx, const Factory& f, const StateGate& gate,
                      const char* message, Operation operation) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  auto locator = ReadLocator(ctx);
  if (!locator) return locator.error();
  auto found = LookupVersionIn(*endpoint, *locator, gate);
  if (!found) return found.error();
  return Announce(f, *endpoint, *found, message, operation, *locator);
}

const Right kPromote{&models::CatalogContext::CanPromote, errors::ErrNoPermissionPromote};

}  // namespace

base::Error offeringPromoteToAccount(cli::Context& ctx, const Factory& f) {
  return Publish(ctx, f, {kPromote}, true, "Publishing {{.Offering}} to the account",
                 &resources::KintraEndpoint::PromoteOfferingToAccount);
}

base::Error offeringPromoteToOrvane(cli::Context& ctx, const Factory& f) {
  return Publish(
      ctx, f,
      {kPromote,
       {&models::CatalogContext::CanApprovePublishOrvane, errors::ErrOrvanePublishNotApproved}},
      false, "Publishing {{.Offering}} to all Orvaners",
      &resources::KintraEndpoint::PromoteOfferingToOrvane);
}

base::Error offeringPromoteToPublic(cli::Context& ctx, const Factory& f) {
  return Publish(
      ctx, f,
      {kPromote,
       {&models::CatalogContext::CanApprovePublicPublish, errors::ErrPublicPublishNotApproved}},
      false, "Publishing {{.Offering}} to public",
      &resources::KintraEndpoint::PromoteOfferingToPublic);
}

base::Error offeringDeprecate(cli::Context& ctx, const Factory& f) {
  return MoveState(ctx, f, {IsPublished, errors::ErrPublishedVersionOnly},
                   "Deprecating {{.Offering}}...", &resources::KintraEndpoint::DeprecateOffering);
}

base::Error offeringRestore(cli::Context& ctx, const Factory& f) {
  return MoveState(ctx, f, {IsDeprecated, errors::ErrDeprecatedVersionOnly},
                   "Restoring {{.Offering}}...", &resources::KintraEndpoint::CreateDraft);
}

}  // namespace plugin::commands::cmdoffering
