/*
 * Runs the commands that create an offering, delete one and import a new version, each as a single
 * request to the endpoint. A handler first obtains the endpoint or returns its error, then reads
 * its flags, sends the request and prints OK only once that has succeeded. No state is kept
 * between calls.
 */
#include "plugin/commands/cmdoffering/import.h"

#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/i18n/i18n.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdoffering {

base::Error offeringCreate(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string catalog = ReadOptionalValue(ctx, "catalog", desc.Catalog);
  std::string zipurl = ReadOptionalValue(ctx, "zipurl", desc.Zipurl);
  std::string include_config = ReadSwitch(ctx, "include-config");

  // The two values are plain strings with no error path, so an absent one does not end the command
  // here but goes to the request as it was read.
  if (base::Error err = endpoint->ImportOffering(catalog, zipurl, include_config); !err.ok()) {
    return err;
  }
  f.UI.Ok();
  return {};
}

base::Error offeringDelete(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string catalog = ReadOptionalValue(ctx, "catalog", desc.Catalog);
  // Unlike the catalog, the offering can fail to be read, and then no delete request is sent.
  auto offering = ReadValue(ctx, "offering", desc.Offering);
  if (!offering) return offering.error();

  if (base::Error err = endpoint->DeleteOffering(catalog, *offering); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

base::Error offeringImportVersion(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string catalog = ReadOptionalValue(ctx, "catalog", desc.Catalog);
  std::string offering = ReadOptionalValue(ctx, "offering", desc.Offering);
  std::string target_version = ReadOptionalValue(ctx, "target-version", desc.TargetVersion);
  std::string include_config = ReadSwitch(ctx, "include-config");
  // The package address is read last and is the only flag whose failure ends the command before
  // the request.
  auto zipurl = ReadValue(ctx, "zipurl", desc.Zipurl);
  if (!zipurl) return zipurl.error();

  if (base::Error err =
          endpoint->ImportVersion(catalog, offering, target_version, *zipurl, include_config);
      !err.ok()) {
    return err;
  }
  // Both names are the flag values, not taken from a reply, and the line appears only after the
  // request has succeeded.
  f.UI.Say(i18n::T("Importing version {{.Version}} of {{.Offering}}...",
                   {{"Version", sdk::terminal::EntityNameColor(target_version)},
                    {"Offering", sdk::terminal::EntityNameColor(offering)}}));
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdoffering
