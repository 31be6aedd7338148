#include "plugin/commands/cmdlist/list.h"

#include "plugin/commands/cliutils/runner.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdlist {

using plugin::i18n::T;

base::Error commandList(cli::Context& ctx, const Factory& f) {
  auto endpoint = f.Endpoint();
  auto catalogs = endpoint.ListCatalogs();
  if (!catalogs) return catalogs.error();

  if (cliutils::IsJSON(ctx.String("output"))) {
    cliutils::WriteJSON(f.UI, *catalogs);
    return {};
  }
  auto table = f.UI.Table({T("Name"), T("ID"), T("Description"), T("Last Updated")});
  utils::PrintCatalogs(*table, *catalogs);
  table->Print();
  f.UI.Ok();
  return {};
}

}  // namespace plugin::commands::cmdlist
