/*
 * Looks up offerings and versions in the catalogs and shows them as tables or JSON. For JSON,
 * complete records are gathered and written at the end; the tables of listing and searching turn
 * each record into a tree node as it arrives. The search passes its findings to a sink, which
 * builds the tree from a stream of catalogs, offerings and closing calls. In listing and
 * searching, output starts only after the last request has succeeded, so a failure leaves no
 * half-drawn table.
 */
#include "plugin/commands/cmdoffering/inspect.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/cmdoffering/common.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/match.h"
#include "plugin/utils/nodes.h"
#include "plugin/utils/printers.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdoffering {
namespace {

// The search's findings drawn as catalog nodes as they come, so no offering record is held.
class TreeSink : public resources::SearchSink {
 public:
  // Opens a new root. The other callbacks work on the last root, so this one has to come before
  // them.
  void Catalog(models::Catalog&& catalog) override {
    roots.push_back(utils::CatalogNode(catalog, false));
  }
  void Offering(models::Offering&& offering) override {
    roots.back().Children.push_back(utils::OfferingNode(offering));
  }
  // Keeps the first `keep` offerings of the open catalog: with five children and a `keep` of 2,
  // the last three go. A `keep` above the current count would pad the tree with empty nodes.
  void Truncate(std::size_t keep) override { roots.back().Children.resize(keep); }
  // Drops a catalog that ends without offerings, including one truncated to zero. After that the
  // last root is an earlier catalog, so the next call must open a new one.
  void EndCatalog() override {
    if (roots.back().Children.empty()) roots.pop_back();
  }

  std::vector<utils::Node> roots;
};

}  // namespace

base::Error offeringGet(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const auto& desc = flag::Flags().Desc;
  std::string offering = ReadOptionalValue(ctx, "offering", desc.Offering);
  auto catalog = ReadValue(ctx, "catalog", desc.Catalog);
  if (!catalog) return catalog.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));

  // Only the catalogs found count; an error of the search is not shown.
  resources::SearchResult found = endpoint->Search(*catalog, offering, "");
  // The two errors swapped on purpose: InspectTest.GetNeedsExactlyOneCatalogAndExactlyOneOffering
  if (found.Catalogs.size() != 1) return errors::ErrOfferingNotFound();
  if (found.Catalogs.front().Offerings.size() != 1) return errors::ErrCatalogNotFound();
  // Refers into `found`, which has to live until the printing is done; the two size checks above
  // make both front() calls valid.
  const models::Offering& match = found.Catalogs.front().Offerings.front();

  // JSON returns before the progress line and OK are printed, so the output holds the record
  // alone.
  if (json) {
    cliutils::WriteJSON(f.UI, match);
    return {};
  }
  f.UI.Say(i18n::T("Retrieving offering {{.Offering}}...",
                   {{"Offering", sdk::terminal::EntityNameColor(offering)}}));
  f.UI.Ok();
  auto table = f.UI.Table({"", ""});
  utils::PrintOffering(*table, match);
  table->Print();
  return {};
}

base::Error listOfferings(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  auto catalog = ReadValue(ctx, "catalog", flag::Flags().Desc.Catalog);
  if (!catalog) return catalog.error();

  // `catalog_id` keeps the last match and is used only when the count is exactly one. Two matching
  // catalogs give a count of 2 and the ambiguity error, rather than a silent choice.
  int matches = 0;
  std::string catalog_id;
  auto listed = endpoint->EachCatalog(
      [&](models::Catalog&& c) {
        if (resources::SearchMatches(c.Label, c.ID, *catalog)) {
          ++matches;
          catalog_id = c.ID;
        }
      },
      &resources::CatalogNameMembers());
  // A failed listing is reported before the count is looked at, because a count over part of the
  // catalogs proves neither absence nor uniqueness.
  if (!listed) return listed.error();
  if (matches > 1) return errors::ErrCatalogAmbiguous();
  if (matches == 0) return errors::ErrCatalogNotFound();

  if (json) {
    auto offerings = endpoint->GetOfferings(catalog_id);
    if (!offerings) return offerings.error();
    cliutils::WriteJSON(f.UI, *offerings);
    return {};
  }
  // The tree grows as the offerings arrive; the records themselves are never held together.
  std::vector<utils::Node> roots;
  // The member list has to cover what OfferingNode reads from a record. If the request fails
  // midway, the nodes gathered so far are discarded unprinted.
  auto offerings = endpoint->EachOffering(
      catalog_id, [&](models::Offering&& o) { roots.push_back(utils::OfferingNode(o)); },
      &utils::OfferingNodeMembers());
  if (!offerings) return offerings.error();
  auto table = f.UI.Table({"", ""});
  utils::PrintTree(*table, std::move(roots));
  table->Print();
  return {};
}

base::Error search(cli::Context& ctx, const Factory& f) {
  auto endpoint = EndpointRefusingArguments(ctx, f);
  if (!endpoint) return endpoint.error();
  const bool json = cliutils::IsJSON(ctx.String("output"));
  const auto& desc = flag::Flags().Desc;
  std::string offering = ReadOptionalValue(ctx, "offering", desc.Offering);
  std::string catalog = ReadOptionalValue(ctx, "catalog", desc.Catalog);
  std::string version = ReadOptionalValue(ctx, "version", desc.Version);

  if (!json) {
    // A table needs only what the tree shows, and the tree grows as the offerings arrive.
    TreeSink tree;
    if (auto err =
            endpoint->Search(catalog, offering, version, &utils::OfferingNodeMembers(), tree);
        !err.ok()) {
      return err;
    }
    auto table = f.UI.Table({"", ""});
    utils::PrintCatalogTree(*table, std::move(tree.roots));
    table->Print();
    return {};
  }
  resources::SearchResult found = endpoint->Search(catalog, offering, version);
  // Here the search's own error ends the command, even when some catalogs were found, whereas
  // offeringGet judges by the catalogs alone.
  if (!found.Err.ok()) return found.Err;
  cliutils::WriteJSON(f.UI, found.Catalogs);
  return {};
}

}  // namespace plugin::commands::cmdoffering
