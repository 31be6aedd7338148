#pragma once
// What a command may use, built once at start-up and handed to every action: the terminal UI,
// the plug-in context, the environment, the clock and a way to obtain the service endpoints.
// An action reaches the world through nothing else, so a test can run it in-process over
// string streams and an HTTP stand-in.

#include <functional>
#include <memory>

#include "base/clock.h"
#include "base/environment.h"
#include "base/error.h"
#include "cli/context.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/rest/http.h"
#include "sdk/terminal/progress.h"
#include "sdk/terminal/ui.h"

namespace plugin::resources {
class KintraEndpoint;
}  // namespace plugin::resources

namespace plugin::commands {

/// Everything a command action may use. Copies share the same UI, context and environment.
struct Factory {
  /// The terminal: every message, table and question.
  sdk::terminal::UI& UI;
  /// The signed-in user's tokens, targets and settings.
  sdk::plugin::PluginContext& PluginContext;
  /// Where the action reads environment variables (a map in tests).
  const base::Environment& Env;
  /// What the action asks for the time and waits with; tests replace it.
  base::Clock Clock = base::Clock::System();
  /// Where a waiting action reports its progress (the error stream); none: not shown.
  sdk::terminal::ProgressOutput Progress;
  /// When set, every endpoint made here sends through it instead of its own libcurl client.
  std::shared_ptr<sdk::rest::HttpClient> Transport;

  /// A new service client for one command, for both the catalog-management and the global
  /// catalog service; the global deployment's endpoint when the configuration names one.
  resources::KintraEndpoint Endpoint() const;
};

/// A command action: the parser's context of the run and what the action may use.
using Action = base::Error (*)(cli::Context& ctx, const Factory& f);

/// The parser's action that runs `action` with `f`; `f` must outlive the command tree.
std::function<base::Error(cli::Context&)> Bind(const Factory& f, Action action);

}  // namespace plugin::commands
