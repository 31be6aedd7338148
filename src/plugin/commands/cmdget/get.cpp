/*
 * Shows one catalog with its offerings, either as JSON or as a printed tree. The public catalog is
 * assembled locally around the offerings fetched for it, while a private one is looked up by name
 * first. Both ways end in a single root node that the shared code at the end prints, whereas JSON
 * output returns early.
 */
#include "plugin/commands/cmdget/get.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/errors/errors.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/nodes.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdget {

base::Error commandGet(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  const std::string name = ctx.String("catalog");

  utils::Node root;
  // With --public the name is not used, so giving both flags shows the public catalog.
  if (ctx.Bool("public")) {
    models::Catalog catalog;
    catalog.Label = "Public Catalog";
    catalog.ShortDescription = "Public Catalog";
    auto offerings = endpoint.GetPublicOfferings("public", "", true);
    if (!offerings) return offerings.error();
    catalog.Offerings = std::move(offerings->Resources);
    if (json) {
      cliutils::WriteJSON(f.UI, catalog);
      return {};
    }
    root = utils::CatalogNode(catalog, false);
  } else {
    if (name.empty()) return errors::ErrPublicOrCatalogRequired();
    auto found = endpoint.GetCatalog(name);
    if (!found) {
      // For JSON a missing catalog is an empty object and a success; other errors, and table
      // output, still report the failure.
      if (found.error().Is(errors::ErrCatalogNotFound()) && json) {
        cliutils::WriteRawJSON(f.UI, "{}");
        return {};
      }
      return found.error();
    }
    if (json) {
      cliutils::WriteJSON(f.UI, *found);
      return {};
    }
    // The tree grows as the offerings arrive; the records themselves are never held together.
    root = utils::Node{{found->Label}, {}};
    auto listed = endpoint.EachOffering(
        found->ID, [&](models::Offering&& o) { root.Children.push_back(utils::OfferingNode(o)); },
        &utils::OfferingNodeMembers());
    // Nothing has been printed yet, so a listing that fails midway shows no partial tree.
    if (!listed) return listed.error();
  }

  auto table = f.UI.Table({"", "", ""});
  std::vector<utils::Node> roots;
  roots.push_back(std::move(root));
  utils::PrintCatalogTree(*table, std::move(roots));
  table->Print();
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdget
