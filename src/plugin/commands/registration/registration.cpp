/*
 * Assembles the top-level command list from four commands defined here and those the search,
 * offering and filter packages supply. Descriptions are translated while CLICommands runs, whereas
 * options and the category text come from the flag catalogue as last built. After a language
 * change the catalogue therefore has to be reloaded before the tree is built again.
 */
#include "plugin/commands/registration/registration.h"

#include "plugin/commands/cmdcreate/create.h"
#include "plugin/commands/cmddelete/delete.h"
#include "plugin/commands/cmdfilter/register.h"
#include "plugin/commands/cmdget/get.h"
#include "plugin/commands/cmdlist/list.h"
#include "plugin/commands/cmdoffering/register.h"
#include "plugin/commands/cmdsearch/register.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::registration {

using plugin::i18n::T;

std::vector<cli::Command> CLICommands(const Factory& factory) {
  const auto& f = flag::Flags();
  // Fills the fields the four commands below share, and ties each action to `factory` through
  // Bind.
  auto command = [&](std::string name, std::string description, cli::FlagList flags,
                     Action action) {
    cli::Command c;
    c.name = std::move(name);
    c.description = std::move(description);
    c.category = f.CategoryZendel;
    c.flags = std::move(flags);
    c.action = Bind(factory, action);
    return c;
  };
  std::vector<cli::Command> commands = {
      command("create", T("Create a new catalog. It will use the currently targeted group."),
              {f.NameRequired, f.Description}, cmdcreate::commandCreate),
      command("delete", T("Delete a catalog"), {f.CatalogRequired}, cmddelete::commandDelete),
      command("list", T("List catalogs"), {f.OutputJSON}, cmdlist::commandList),
      command("get", T("Get catalog details"), {f.Catalog, f.OutputJSON, f.Public},
              cmdget::commandGet),
  };
  commands.push_back(cmdsearch::RegisterCommand(factory));
  // The order of appending is not final: prep::CLICommands sorts the top level by name.
  for (auto& c : cmdoffering::RegisterCommands(factory)) commands.push_back(std::move(c));
  for (auto& c : cmdfilter::RegisterCommands(factory)) commands.push_back(std::move(c));
  return commands;
}

}  // namespace plugin::commands::registration
