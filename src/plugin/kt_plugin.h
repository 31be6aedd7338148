#pragma once
// The plug-in object the host protocol drives: it answers the metadata request and runs one
// command line through the command tree, turning the outcome into the exit status.

#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "base/environment.h"
#include "base/error.h"
#include "cli/context.h"
#include "plugin/commands/factory.h"
#include "sdk/plugin/protocol.h"
#include "sdk/terminal/ui.h"

namespace plugin {

class KtPlugin : public sdk::plugin::Plugin {
 public:
  /// A plug-in reading `env` (which must outlive it) that makes its terminal UI on the standard
  /// streams when it first needs one.
  explicit KtPlugin(const base::Environment& env) : env_(env) {}

  /// "zendel", known without building any metadata.
  std::string Name() override;
  sdk::plugin::PluginMetadata GetMetadata() override;
  int Run(std::shared_ptr<sdk::plugin::PluginContext> context,
          const std::vector<std::string>& args) override;

 private:
  void init(std::shared_ptr<sdk::plugin::PluginContext> context);
  base::Error run(const std::vector<std::string>& args);
  void commandNotFound(cli::Context& ctx, const std::string& word);
  // What the commands get; made once per context.
  const commands::Factory& factory();
  // Reports a fatal stop caught by the outermost handler of a run and returns it as an error.
  base::Error fatalStop(const std::string& message);
  std::ostream& Out();

  const base::Environment& env_;
  std::shared_ptr<sdk::terminal::UI> ui_;
  std::shared_ptr<sdk::plugin::PluginContext> context_;
  std::optional<commands::Factory> factory_;
  // Set when the help for an unknown command word could not be shown.
  bool no_help_topic_ = false;
};

/// The one-line human-readable metadata ("metadata" argument).
std::string DescribeMetadata(KtPlugin& plugin);

}  // namespace plugin
