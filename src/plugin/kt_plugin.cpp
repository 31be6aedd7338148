#include "plugin/kt_plugin.h"

#include <unistd.h>

#include <iostream>

#include "base/strings.h"
#include "cli/app.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/prep/metadata.h"
#include "plugin/commands/registration/registration.h"
#include "plugin/exit_status.h"
#include "plugin/i18n/languages.h"
#include "plugin/trace_wrapper.h"
#include "plugin/update_check.h"
#include "plugin/version.h"
#include "sdk/env.h"
#include "sdk/trace/logger.h"
#include "settings/settings.h"

namespace plugin {
namespace {

namespace behavior = commands::behavior;

}  // namespace

std::string KtPlugin::Name() { return std::string(settings::kPluginName); }

// Prepares a request. The order matters: the context first (made here only when the kit did not
// hand one over); then the plug-in's language, because the flag catalogue and the command tree
// translate their texts when they are built; then the flag catalogue and the behaviour levels,
// which the tree reads; the trace line last.
void KtPlugin::init(std::shared_ptr<sdk::plugin::PluginContext> context) {
  context_ = context ? std::move(context) : sdk::plugin::InitPluginContext(Name(), env_);
  i18n::UseHostLanguageForPlugin(context_->Locale(), env_);
  commands::flag::Reload();
  behavior::SetPluginBehavior(behavior::New(VersionText()));
  behavior::SetBetaBehavior(behavior::New(env_.Get("KT_BETA_VERSION")));
  sdk::trace::Logger().Printf("running kintra plugin version %s with behavior %s\n",
                              VersionText().c_str(),
                              behavior::PluginCommandBehavior().String().c_str());
}

const commands::Factory& KtPlugin::factory() {
  if (!ui_) ui_ = sdk::terminal::NewStdUI();
  if (!factory_ || &factory_->PluginContext != context_.get()) {
    factory_.emplace(commands::Factory{
        .UI = *ui_,
        .PluginContext = *context_,
        .Env = env_,
        .Progress = {.stream = &std::cerr, .terminal = isatty(STDERR_FILENO) != 0},
    });
  }
  return *factory_;
}

sdk::plugin::PluginMetadata KtPlugin::GetMetadata() {
  init(nullptr);
  auto definition =
      commands::prep::GetPluginCommandDefinition(commands::registration::CLICommands(factory()));
  sdk::plugin::PluginMetadata m;
  m.Name = Name();
  m.Version = mustGetVersion();
  m.MinCliVersion = {0, 7, 3};
  m.DelegateBashCompletion = true;
  m.Namespaces.SetPresent();
  for (auto& ns : definition.namespaces) {
    if (ns.Name != "catalog") m.Namespaces.push_back(std::move(ns));
  }
  m.Commands = std::move(definition.commands);
  return m;
}

int KtPlugin::Run(std::shared_ptr<sdk::plugin::PluginContext> context,
                  const std::vector<std::string>& args) {
  context_ = std::move(context);
  // Outside the outermost handler: a host configuration that cannot be read stops the process
  // here as it would before the run.
  i18n::UseHostLanguageForKit(context_->Locale());
  std::shared_ptr<sdk::trace::PrinterCloser> trace;
  base::Error outcome;
  // The outermost handler of the run: whatever is thrown ends the run with a message.
  try {
    std::string setting = sdk::EnvTrace().Get(env_);
    if (setting.empty()) setting = context_->Trace();
    if (!setting.empty() && setting != "false") {
      trace = std::make_shared<TraceWrapper>(sdk::trace::NewLogger(setting));
      sdk::trace::SetLogger(trace);
    }
    outcome = run(args);
  } catch (const std::exception& e) {
    outcome = fatalStop(e.what());
  } catch (...) {
    outcome = fatalStop("unexpected error");
  }
  Out().flush();
  if (trace) {
    trace->Close();
    sdk::trace::SetLogger(nullptr);
  }
  return ExitStatusOf(outcome);
}

base::Error KtPlugin::fatalStop(const std::string& message) {
  auto stop = base::Error::Make<FatalStop>(message, true);
  // A stop whose message is a whole number only sets the status.
  if (!stop.As<FatalStop>()->status()) Out() << message << "\n";
  return stop;
}

base::Error KtPlugin::run(const std::vector<std::string>& args) {
  init(context_);
  const commands::Factory& f = factory();
  CheckPluginVersion(f.PluginContext, f.UI, f.Env, f.Clock);

  cli::App app;
  app.name = context_->CLIName() + " catalog";
  app.enable_completion = true;
  app.description = commands::flag::Flags().AppDescription;
  commands::cliutils::SetUI(app, ui_);
  commands::cliutils::SetPluginContext(app, context_);
  app.command_not_found = [this](cli::Context& ctx, const std::string& word) {
    commandNotFound(ctx, word);
  };
  app.commands = commands::prep::CLICommands(true, commands::registration::CLICommands(f));
  app.out = &ui_->Writer();
  app.err = &std::cerr;

  std::vector<std::string> words = base::Split(context_->CommandNamespace(), ' ');
  words.insert(words.end(), args.begin(), args.end());
  no_help_topic_ = false;
  base::Error err = app.Run(words);
  if (no_help_topic_) return base::Error::Make<NoHelpTopic>();
  if (err.ok()) return {};

  ui_->Failedf("%s", err.message().c_str());
  if (const auto* usage = err.As<commands::cliutils::UsageError>()) {
    if (base::Error shown = usage->Usage(); !shown.ok()) {
      ui_->Failedf("Error generating usage: %s", shown.message().c_str());
    }
  }
  return err;
}

std::ostream& KtPlugin::Out() { return ui_ ? ui_->Writer() : std::cout; }

void KtPlugin::commandNotFound(cli::Context& ctx, const std::string& word) {
  std::cerr << "Command not found: '" << base::TrimSpace(ctx.FullName() + " " + word) << "'\n\n";
  std::cerr.flush();
  if (base::Error e = ctx.ShowHelp(); !e.ok()) {
    std::cerr << "No help topic for '" << word << "'\n";
    no_help_topic_ = true;
  }
}

std::string DescribeMetadata(KtPlugin& plugin) {
  return sdk::plugin::DescribeMetadata(plugin.GetMetadata());
}

}  // namespace plugin
