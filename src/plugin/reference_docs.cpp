#include "plugin/reference_docs.h"

#include <sstream>

#include "base/environment.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/factory.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/flag/flag.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/registration/registration.h"
#include "plugin/i18n/i18n.h"
#include "plugin/version.h"
#include "sdk/configuration/repository.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/ui.h"
#include "settings/settings.h"

namespace plugin {
namespace {

/// A configuration store that holds nothing and keeps nothing: the reference tree never reads
/// the user's files.
class NoStorePersistor : public sdk::configuration::Persistor {
 public:
  bool Exists() const override { return false; }
  base::Error Load(sdk::configuration::DataInterface&) override { return {}; }
  base::Error Save(const sdk::configuration::DataInterface&) override { return {}; }
};

}  // namespace

struct ReferenceTree::Parts {
  base::MapEnvironment env;
  std::istringstream in;
  std::ostringstream out;
  sdk::terminal::terminalUI ui{in, out, out};
  std::unique_ptr<sdk::plugin::PluginContext> context = sdk::plugin::createPluginContext(
      "",
      sdk::configuration::NewCoreConfigFromPersistor(std::make_unique<NoStorePersistor>(),
                                                     std::make_unique<NoStorePersistor>(),
                                                     [](const base::Error&) {}),
      env);
  commands::Factory factory{.UI = ui, .PluginContext = *context, .Env = env};
};

ReferenceTree::ReferenceTree() : parts_(std::make_unique<Parts>()) {
  i18n::Init();
  commands::flag::Reload();
  // The levels of a run without KT_BETA_VERSION: the plural forms shown depend on them.
  commands::behavior::SetPluginBehavior(commands::behavior::New(VersionText()));
  commands::behavior::SetBetaBehavior(commands::behavior::New(""));
  root_.description = commands::flag::Flags().AppDescription;
  // As a run builds it: stage labels on, usage lines generated, top level sorted.
  root_.subcommands =
      commands::prep::CLICommands(true, commands::registration::CLICommands(parts_->factory));
}

ReferenceTree::~ReferenceTree() = default;

cli::DocsOptions ReferenceDocsOptions() {
  cli::DocsOptions options;
  options.root = {"skyctl", "catalog"};
  options.source = std::string(settings::kPluginName);
  options.required = [](const cli::Flag& flag) { return commands::flag::IsRequired(flag); };
  return options;
}

std::vector<cli::DocFile> ReferencePages() {
  ReferenceTree tree;
  return cli::ReferencePages(tree.root(), ReferenceDocsOptions());
}

}  // namespace plugin
