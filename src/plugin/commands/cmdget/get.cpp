#include "plugin/commands/cmdget/get.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdlist/list.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdget {

base::Error commandGet(cli::Context& ctx) {
  auto& ui = cliutils::GetUI(ctx);
  auto endpoint = resources::GetKintraEndpointWithValidator(ctx, nullptr);
  const bool json = cmdlist::IsJSON(ctx.String("output"));
  const std::string name = ctx.String("catalog");

  models::Catalog catalog;
  if (ctx.Bool("public")) {
    catalog.Label = "Public Catalog";
    catalog.ShortDescription = "Public Catalog";
    auto offerings = endpoint.GetPublicOfferings("public", "", true);
    if (!offerings) return offerings.error();
    catalog.Offerings = std::move(offerings->Resources);
    if (json) {
      cliutils::WriteJSON(ctx, catalog);
      return {};
    }
  } else {
    if (name.empty()) return errors::ErrPublicOrCatalogRequired();
    auto found = endpoint.GetCatalog(name);
    if (!found) {
      if (found.error().Is(errors::ErrCatalogNotFound()) && json) {
        cliutils::WriteRawJSON(ctx, "{}");
        return {};
      }
      return found.error();
    }
    catalog = std::move(*found);
    if (json) {
      cliutils::WriteJSON(ctx, catalog);
      return {};
    }
    auto offerings = endpoint.GetOfferings(catalog.ID);
    if (!offerings) return offerings.error();
    catalog.Offerings = std::move(offerings->Resources);
  }

  auto table = ui.Table({"", "", ""});
  std::vector<models::Catalog> shown;
  shown.push_back(std::move(catalog));
  utils::PrintCatalogsWithOfferings(*table, std::move(shown));
  table->Print();
  ui.Ok();
  return {};
}

}  // namespace plugin::commands::cmdget
