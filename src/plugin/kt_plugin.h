#pragma once
// The plug-in object the host protocol drives: it answers the metadata request and runs one
// command line through the command tree, turning the outcome into the exit status.

#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "cli/context.h"
#include "sdk/plugin/protocol.h"
#include "sdk/terminal/ui.h"

namespace plugin {

class KtPlugin : public sdk::plugin::Plugin {
 public:
  /// A plug-in that makes its terminal UI on the standard streams at its first run.
  KtPlugin() = default;
  /// A plug-in that uses `ui` and writes parser diagnostics to `err` (tests).
  KtPlugin(std::shared_ptr<sdk::terminal::UI> ui, std::ostream& err)
      : ui_(std::move(ui)), err_(&err) {}

  sdk::plugin::PluginMetadata GetMetadata() override;
  int Run(std::shared_ptr<sdk::plugin::PluginContext> context,
          const std::vector<std::string>& args) override;

 private:
  void init(std::shared_ptr<sdk::plugin::PluginContext> context);
  int run(const std::vector<std::string>& args);
  void commandNotFound(cli::Context& ctx, const std::string& word);
  std::ostream& Out();

  std::shared_ptr<sdk::terminal::UI> ui_;
  std::shared_ptr<sdk::plugin::PluginContext> context_;
  std::ostream* err_ = &std::cerr;
};

/// The one-line human-readable metadata ("metadata" argument).
std::string DescribeMetadata(KtPlugin& plugin);

}  // namespace plugin
