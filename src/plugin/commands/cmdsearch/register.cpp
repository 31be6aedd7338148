/*
 * Describes the search command to the parser: its name, help texts, accepted options and the
 * action to run, joined here from the shared flag set and commandSearch.
 */
#include "plugin/commands/cmdsearch/register.h"

#include "plugin/commands/cmdsearch/search.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::cmdsearch {

cli::Command RegisterCommand(const Factory& factory) {
  const auto& f = flag::Flags();
  cli::Command c;
  c.name = "search";
  c.usage =
      "skyctl catalog search <QUERY> [--catalog CATALOG] [--type TYPE] [-r, --region REGION] [-k, "
      "--kind KIND] [--fields FIELDS] [-p, --price PRICE] [-t, --tag TAG] [--sort-by PROPERTY] "
      "[--col COLUMNS] [--reverse] [--output TYPE] [--global]";
  c.description = plugin::i18n::T(
      "search the public catalog for published offerings. This includes managed services, "
      "software, and software published from your own account.");
  // commandSearch reads its options by name, such as ctx.String("col"), so an option it reads has
  // to be listed here too. The entries are shared pointers into the flag set, not new flags.
  c.flags = {f.TypeSearch, f.CatalogSearch, f.OutputJSONOrCSV, f.KindSearch, f.Region, f.Price,
             f.Tag,        f.Global,        f.SortBy,          f.Reverse,    f.Col,    f.Fields};
  c.action = Bind(factory, commandSearch);
  return c;
}

}  // namespace plugin::commands::cmdsearch
