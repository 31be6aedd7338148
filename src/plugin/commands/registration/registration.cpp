#include "plugin/commands/registration/registration.h"

#include "plugin/commands/cmdfilter/register.h"
#include "plugin/commands/cmdoffering/register.h"
#include "plugin/commands/cmdsearch/register.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/registration/pending.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::registration {

using plugin::i18n::T;

std::vector<cli::Command> CLICommands() {
  const auto& f = flag::Flags();
  auto command = [&](std::string name, std::string description, cli::FlagList flags) {
    cli::Command c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.category = f.CategoryZendel;
    c.flags = std::move(flags);
    c.action = NotYetAvailable;
    return c;
  };
  std::vector<cli::Command> commands = {
      command("create", T("Create a new catalog. It will use the currently targeted group."),
              {f.NameRequired, f.Description}),
      command("delete", T("Delete a catalog"), {f.CatalogRequired}),
      command("list", T("List catalogs"), {f.OutputJSON}),
      command("get", T("Get catalog details"), {f.Catalog, f.OutputJSON, f.Public}),
  };
  commands.push_back(cmdsearch::RegisterCommand());
  for (auto& c : cmdoffering::RegisterCommands()) commands.push_back(std::move(c));
  for (auto& c : cmdfilter::RegisterCommands()) commands.push_back(std::move(c));
  return commands;
}

}  // namespace plugin::commands::registration
