/*
 * Answers one catalog search from the options and at most one argument. commandSearch checks the
 * input and takes one of two routes. SearchSoftware fetches a page of offerings and matches the
 * term itself, while the services route packs term and filters into a query with buildQuery and
 * leaves the matching to the service. Services are shown as a table, a CSV file, JSON or chosen
 * fields: the first two consume entries through EachService, the other two need a whole page from
 * SearchServices. Tables are printed only once their rows are complete.
 */
#include "plugin/commands/cmdsearch/search.h"

#include "base/strings.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/endpoint.h"
#include "plugin/resources/match.h"
#include "plugin/utils/categories.h"
#include "plugin/utils/csv.h"
#include "plugin/utils/printers.h"
#include "sdk/terminal/color.h"

namespace plugin::commands::cmdsearch {
namespace {

using plugin::i18n::T;

// "group" -> "Group": the header of a column or the last piece of a field path.
std::string Capitalized(std::string text) {
  // Subtracting 32 turns an ASCII small letter into its capital: 'g' is 103 and becomes 71, 'G'.
  // Other first bytes, such as those of a UTF-8 letter, stay as they are.
  if (!text.empty() && text[0] >= 'a' && text[0] <= 'z') text[0] = static_cast<char>(text[0] - 32);
  return text;
}

// Several values become several filters under the same key: "us,eu" for "geo" adds geo us and then
// geo eu. An empty text, as from an option that was not given, adds none.
void AddFilters(resources::Query& query, const char* key, const std::string& text) {
  if (text.empty()) return;
  for (std::string& piece : base::Split(text, ',')) query.Filter(key, json::Any(std::move(piece)));
}

// Software offerings of the public catalog, or of the one private catalog --catalog names.
base::Error SearchSoftware(const Factory& f, resources::KintraEndpoint& endpoint,
                           const std::string& catalog, const std::string& term, bool json) {
  std::string selection = "public";
  std::string catalog_id;
  if (!catalog.empty()) {
    auto catalogs = endpoint.ListCatalogs();
    if (!catalogs) return catalogs.error();
    int matches = 0;
    // The loop does not stop at the first match, because a second one has to be noticed.
    // catalog_id holds the last match and is used only when there was exactly one.
    for (const models::Catalog& c : *catalogs) {
      if (resources::SearchMatches(c.Label, c.ID, catalog)) {
        ++matches;
        catalog_id = c.ID;
      }
    }
    if (matches == 0) return errors::ErrCatalogNotFound();
    if (matches > 1) return errors::ErrCatalogAmbiguous();
    selection = "private";
  }
  auto page = endpoint.GetPublicOfferings(selection, catalog_id, true);
  if (!page) return page.error();
  // JSON shows the page as it came, so it returns before the categories are requested.
  if (json) {
    cliutils::WriteJSON(f.UI, *page);
    return {};
  }
  auto table = f.UI.Table({T("Name"), T("ID"), T("Category")});
  auto document = endpoint.GetCategories();
  if (!document) return document.error();
  auto categories = utils::CategoryList(*document);
  if (!categories) return categories.error();
  // An offering is listed once for every pair of equal tags, and only when the term names it.
  const std::string lowered_term = resources::ToLower(term);
  // An offering tagged "ai" and "storage", with each tag in a different category, gets two rows
  // that differ in the category column. The check for an empty term is needed because find("")
  // succeeds at position 0 and would name every offering.
  for (const models::Offering& o : page->Resources) {
    const bool named =
        !term.empty() && resources::ToLower(o.Label).find(lowered_term) != std::string::npos;
    for (const json::Any& category : *categories) {
      for (const std::string& tag : utils::CategoryTags(category)) {
        for (const std::string& mine : o.Tags) {
          if (mine == tag && named) table->Add({o.Label, o.ID, utils::CategoryName(category)});
        }
      }
    }
  }
  table->Print();
  return {};
}

// The services of the global catalog as a table or a CSV file, taken row by row as the entries
// arrive, so that a large result is never held whole.
base::Error PrintServices(const Factory& f, resources::KintraEndpoint& endpoint,
                          const resources::SearchOption& options, bool global,
                          const std::set<std::string>& columns) {
  // The order follows kExtraColumns and not the user's text: "tags,group" still gives Name, ID,
  // Kind, Group, Tags. The cells that ServiceRow makes from the same set must keep this order.
  std::vector<std::string> headers = {T("Name"), T("ID"), T("Kind")};
  for (const char* column : kExtraColumns) {
    if (columns.contains(column)) headers.push_back(T(Capitalized(column)));
  }
  auto table = f.UI.Table(headers);
  auto found = endpoint.EachService(
      options, global,
      [&](models::GCobject&& o) { table->Add(utils::ServiceRow(std::move(o), columns)); },
      &utils::ServiceRowMembers());
  // A search that fails midway returns here, so the rows already added are not printed as if they
  // were the full result.
  if (!found.ok()) return found;
  f.UI.Ok();
  table->Print();
  return {};
}

// Keeps just the text fields of each entry until the search has ended, and writes the file only
// then, so a failed search does not reach SaveCSVRowsAt. The same columns go to CSVFields and to
// the writer; they have to agree.
base::Error SaveServices(const Factory& f, resources::KintraEndpoint& endpoint,
                         const resources::SearchOption& options, bool global,
                         const std::set<std::string>& columns) {
  std::vector<std::vector<std::string>> rows;
  auto found = endpoint.EachService(
      options, global, [&](models::GCobject&& o) { rows.push_back(utils::CSVFields(o, columns)); },
      &utils::CSVFieldMembers());
  if (!found.ok()) return found;
  f.UI.Ok();
  return utils::SaveCSVRowsAt(f.UI, rows, columns, utils::kCSVFileName);
}

// Shows the ID first and then one column for each path of --fields.
void PrintFields(const Factory& f, const models::GCSearchResult& page,
                 const std::vector<std::string>& fields) {
  std::vector<std::string> headers = {T("ID")};
  for (const std::string& path : fields) {
    // The header is the last piece of the path: in "metadata.service.iam_compatible" the last dot
    // is at 16, so the text from 17 on gives "Iam_compatible". Without a dot, rfind returns npos,
    // and adding 1 wraps to 0, which keeps the whole path.
    headers.push_back(T(Capitalized(path.substr(path.rfind('.') + 1))));
  }
  auto table = f.UI.Table(headers);
  for (const models::GCobject& o : page.Resources) {
    // The typed object goes through JSON so that a path given at run time can be looked up in it.
    // Paths therefore use the JSON member names, not those of the C++ struct.
    const json::Any object = json::Any::parse(json::Marshal(o));
    std::vector<std::string> row = {utils::Field(object, "id").value_or("")};
    for (const std::string& path : fields) {
      auto text = utils::Field(object, path);
      if (text) {
        row.push_back(std::move(*text));
      } else {
        f.UI.Say(text.error().message());
      }
    }
    table->Add(std::move(row));
  }
  table->Print();
}

}  // namespace

resources::Query buildQuery(const std::string& term, const std::string& regions,
                            const std::string& kinds, const std::string& prices,
                            const std::string& tags) {
  resources::Query query;
  query.Keyword(term);
  AddFilters(query, "geo", regions);
  AddFilters(query, "kind", kinds);
  AddFilters(query, "price", prices);
  AddFilters(query, "tag", tags);
  // The value is the string "true", not a JSON boolean. It is added whatever the options say, so a
  // search without any filters still asks for active entries.
  query.Filter("active", json::Any("true"));
  return query;
}

// Names must match exactly, so "Group" is refused. The first unknown name ends the parsing with a
// message listing "group provider tags"; a name given twice counts once because the result is a
// set.
base::Result<std::set<std::string>> getColumns(cli::Context& ctx) {
  std::set<std::string> columns;
  const std::string text = ctx.String("col");
  if (text.empty()) return columns;
  for (std::string& piece : base::Split(text, ',')) {
    bool known = false;
    for (const char* column : kExtraColumns) known = known || piece == column;
    if (!known) {
      std::string valid;
      for (const char* column : kExtraColumns)
        valid += (valid.empty() ? "" : " ") + std::string(column);
      return base::Fail(
          T("Unsupported column {{.InvalidColumn}}. The valid inputs are: {{.ValidColumns}}",
            {{"InvalidColumn", sdk::terminal::EntityNameColor(piece)}, {"ValidColumns", valid}}));
    }
    columns.insert(std::move(piece));
  }
  return columns;
}

// Unlike the columns, the paths keep their order and duplicates and are not checked here. A path
// that an entry lacks is noticed only in PrintFields.
std::vector<std::string> getFields(cli::Context& ctx) {
  const std::string text = ctx.String("fields");
  if (text.empty()) return {};
  return base::Split(text, ',');
}

base::Error commandSearch(cli::Context& ctx, const Factory& f) {
  const std::string type = ctx.String("type");
  const std::string catalog = ctx.String("catalog");
  const std::string output = ctx.String("output");
  const std::string regions = ctx.String("region");
  const std::string kinds = ctx.String("kind");
  const std::string prices = ctx.String("price");
  const std::string tags = ctx.String("tag");
  const bool global = ctx.Bool("global");
  const std::string sort_by = ctx.String("sort-by");
  const bool reverse = ctx.Bool("reverse");
  auto endpoint = f.Endpoint();

  // Columns are checked before the route is chosen, so a bad --col fails before any search is
  // sent, even for a software search, which has no use for columns.
  auto columns = getColumns(ctx);
  if (!columns) return columns.error();
  const std::vector<std::string> fields = getFields(ctx);
  // A term of several words has to reach the program as one quoted argument.
  if (ctx.Args().size() > 1) return errors::ErrOneSearchArgument();
  const std::string term = ctx.Args().empty() ? "" : ctx.Args().front();
  resources::SearchOption options;
  options.Query = buildQuery(term, regions, kinds, prices, tags);
  options.SortBy = sort_by;
  options.Desending = reverse;
  // Said only without --output, so that with "json" nothing from this function comes before the
  // document.
  if (output.empty()) f.UI.Say(T("Getting offerings..."));
  const bool json = cliutils::IsJSON(output);

  // A catalog name alone selects the software route, whatever --type says. Only the catalog, the
  // term and the JSON choice go along; the filters, sorting, --fields and --col do not apply
  // there.
  if (type == "software" || !catalog.empty()) {
    return SearchSoftware(f, endpoint, catalog, term, json);
  }
  // JSON takes precedence over --fields, and --fields over "csv". An output value other than these
  // two formats ends in the plain table.
  if (fields.empty() && !json) {
    if (base::EqualFold(output, "csv")) return SaveServices(f, endpoint, options, global, *columns);
    return PrintServices(f, endpoint, options, global, *columns);
  }
  auto page = endpoint.SearchServices(options, global);
  if (!page) return page.error();
  if (json) {
    cliutils::WriteJSON(f.UI, *page);
    return {};
  }
  f.UI.Ok();
  PrintFields(f, *page, fields);
  return {};
}

}  // namespace plugin::commands::cmdsearch
