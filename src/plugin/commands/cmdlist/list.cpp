#include "plugin/commands/cmdlist/list.h"

#include <algorithm>
#include <cctype>

#include "plugin/commands/cliutils/runner.h"
#include "plugin/i18n/i18n.h"
#include "plugin/resources/endpoint.h"
#include "plugin/utils/printers.h"

namespace plugin::commands::cmdlist {

using plugin::i18n::T;

bool IsJSON(std::string_view output) {
  return output.size() == 4 && std::equal(output.begin(), output.end(), "json", [](char a, char b) {
           return std::tolower(static_cast<unsigned char>(a)) == b;
         });
}

base::Error commandList(cli::Context& ctx) {
  auto& ui = cliutils::GetUI(ctx);
  auto endpoint = resources::GetKintraEndpointWithValidator(ctx, nullptr);
  auto catalogs = endpoint.ListCatalogs();
  if (!catalogs) return catalogs.error();

  if (IsJSON(ctx.String("output"))) {
    cliutils::WriteJSON(ctx, *catalogs);
    return {};
  }
  auto table = ui.Table({T("Name"), T("ID"), T("Description"), T("Last Updated")});
  utils::PrintCatalogs(*table, *catalogs);
  table->Print();
  ui.Ok();
  return {};
}

}  // namespace plugin::commands::cmdlist
