/*
 * Flattens the command tree into the host's namespace and command lists. The tree first passes
 * through CLICommands without annotation, because convertToPluginCommand takes each leaf's stage
 * from the marker that annotation would remove. Convert then walks depth first, so a group's
 * record follows those of its subgroups.
 */
#include "plugin/commands/prep/metadata.h"

#include "plugin/commands/prep/decorate.h"
#include "plugin/i18n/i18n.h"

namespace plugin::commands::prep {

using plugin::i18n::T;

namespace {

void Convert(const std::string& given_path, std::vector<cli::Command>& commands, Definition& out) {
  // An empty path means the root, so a top-level group "offering" becomes "catalog offering".
  const std::string path = given_path.empty() ? "catalog" : given_path;
  for (auto& c : commands) {
    if (!c.IsGroup()) {
      out.commands.push_back(convertToPluginCommand(path, c));
      continue;
    }
    std::string ns_path = path + " " + c.name;
    Convert(ns_path, c.subcommands, out);
    sdk::plugin::Namespace ns;
    ns.Name = ns_path;
    ns.Description = c.description;
    ns.Aliases.assign(c.aliases.begin(), c.aliases.end());
    out.namespaces.push_back(std::move(ns));
  }
}

}  // namespace

sdk::plugin::Command convertToPluginCommand(const std::string& path, cli::Command& command) {
  sdk::plugin::Command out;
  out.Namespace = path;
  out.Name = command.name;
  out.Aliases.assign(command.aliases.begin(), command.aliases.end());
  out.Description = command.description;
  out.Usage = command.usage;
  out.Flags.SetPresent();
  for (const auto& f : command.flags) {
    out.Flags.push_back({f->Names(), f->Usage(), f->TakesValue(), false});
  }
  out.Hidden = false;
  // This also strips the marker from the caller's command, which is why `command` is not const;
  // converting the same command again would find that marker gone.
  out.Stage = removeStagePrefix(command);
  return out;
}

Definition GetPluginCommandDefinition(std::vector<cli::Command> commands) {
  commands = CLICommands(false, std::move(commands));
  Definition out;
  out.namespaces.SetPresent();
  out.commands.SetPresent();
  Convert("", commands, out);
  sdk::plugin::Namespace root;
  root.Name = "catalog";
  root.Description = T("Manage Orvane Cloud Kintra Catalogs and Offerings.");
  out.namespaces.push_back(std::move(root));
  return out;
}

}  // namespace plugin::commands::prep
