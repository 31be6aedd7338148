/*
 * Creates a catalog after a chain of checks that stops at the first failure: a targeted resource
 * group, a name, then the right to create as the landing context reports it. The create request is
 * sent only when these hold, and OK is printed only when it succeeds.
 */
#include "plugin/commands/cmdcreate/create.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"

namespace plugin::commands::cmdcreate {

base::Error commandCreate(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();
  if (!f.PluginContext.HasTargetedResourceGroup()) return errors::ErrResourceGroupRequired();

  // An absent name or description reads as empty; the name is checked below.
  const auto& desc = flag::Flags().Desc;
  std::string name = cliutils::GetFlagOrArg(ctx, ctx.Args(), "name", desc.Name, 0, "").value_or("");
  std::string description =
      cliutils::GetFlagOrArg(ctx, ctx.Args(), "description", desc.Description, 0, "").value_or("");
  // Stands in for the usage error of GetFlagOrArg, which value_or dropped above.
  if (name.empty()) return errors::ErrCatalogNameRequired();

  auto landing = endpoint.GetLandingContext();
  if (!landing) return landing.error();
  if (!landing->CanCreate) return errors::ErrNoPermissionCreateCatalog();

  if (auto err =
          endpoint.CreateCatalog(name, f.PluginContext.CurrentResourceGroup().GUID, description);
      !err.ok()) {
    return err;
  }
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdcreate
