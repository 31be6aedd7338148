/*
 * Settles which catalog is meant, asks the service whether the user may delete it, and only then
 * sends the delete request; OK is printed only on success.
 */
#include "plugin/commands/cmddelete/delete.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"

namespace plugin::commands::cmddelete {

base::Error commandDelete(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();
  std::string catalog =
      cliutils::GetFlagOrArg(ctx, ctx.Args(), "catalog", flag::Flags().Desc.Catalog, 0, "")
          .value_or("");
  // A missing value became empty above, so it ends here instead of in GetFlagOrArg's usage error.
  if (catalog.empty()) return errors::ErrCatalogNameRequired();

  auto rights = endpoint.GetCatalogContext(catalog);
  if (!rights) return rights.error();
  if (!rights->CanDelete) return errors::ErrNoPermissionDeleteCatalog();

  if (auto err = endpoint.DeleteCatalog(catalog); !err.ok()) return err;
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmddelete
