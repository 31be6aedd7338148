#include "plugin/kt_plugin.h"

#include <charconv>

#include "cli/app.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/cliutils/runner.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/prep/metadata.h"
#include "plugin/commands/registration/registration.h"
#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/i18n.h"
#include "plugin/i18n/translator.h"
#include "plugin/trace_wrapper.h"
#include "plugin/update_check.h"
#include "plugin/version.h"
#include "sdk/env.h"
#include "sdk/trace/logger.h"
#include "settings/settings.h"

namespace plugin {
namespace {

namespace behavior = commands::behavior;

std::vector<std::string> SplitAtBlanks(const std::string& text) {
  std::vector<std::string> words;
  std::size_t start = 0;
  while (true) {
    std::size_t blank = text.find(' ', start);
    words.push_back(text.substr(start, blank == std::string::npos ? blank : blank - start));
    if (blank == std::string::npos) return words;
    start = blank + 1;
  }
}

std::string Trim(const std::string& s) {
  const char* ws = " \t\n\r\f\v";
  std::size_t b = s.find_first_not_of(ws);
  if (b == std::string::npos) return "";
  return s.substr(b, s.find_last_not_of(ws) - b + 1);
}

// A fatal stop whose message is a whole number n ends the process with status n.
std::optional<int> WholeNumber(const std::string& text) {
  int value = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), value);
  if (text.empty() || r.ec != std::errc() || r.ptr != text.data() + text.size())
    return std::nullopt;
  return value;
}

}  // namespace

void KtPlugin::init(std::shared_ptr<sdk::plugin::PluginContext> context) {
  if (!context) context = sdk::plugin::InitPluginContext(std::string(settings::kPluginName));
  plugin::i18n::SetT(
      plugin::i18n::NewTranslator(context->Locale(), plugin::i18n::detection::OSLocaleDetector()));
  commands::flag::Reload();
  behavior::SetPluginBehavior(behavior::New(VersionText()));
  sdk::trace::Logger().Printf("running kintra plugin version %s with behavior %s\n",
                              VersionText().c_str(),
                              behavior::PluginCommandBehavior().String().c_str());
}

sdk::plugin::PluginMetadata KtPlugin::GetMetadata() {
  init(nullptr);
  auto definition =
      commands::prep::GetPluginCommandDefinition(commands::registration::CLICommands());
  sdk::plugin::PluginMetadata m;
  m.Name = std::string(settings::kPluginName);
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
  std::shared_ptr<sdk::trace::PrinterCloser> trace;
  int status = 0;
  try {
    std::string setting = sdk::EnvTrace().Get();
    if (setting.empty()) setting = context_->Trace();
    if (!setting.empty() && setting != "false") {
      trace = std::make_shared<TraceWrapper>(sdk::trace::NewLogger(setting));
      sdk::trace::SetLogger(trace);
    }
    status = run(args);
  } catch (const base::FatalError& e) {
    // The outermost handler: a whole-number message is the exit status.
    std::string message = e.what();
    if (auto n = WholeNumber(message)) {
      status = *n;
    } else {
      Out() << message << "\n";
      status = 1;
    }
  } catch (const std::exception& e) {
    Out() << e.what() << "\n";
    status = 1;
  }
  Out().flush();
  if (trace) {
    trace->Close();
    sdk::trace::SetLogger(nullptr);
  }
  return status;
}

int KtPlugin::run(const std::vector<std::string>& args) {
  init(context_);
  if (!ui_) ui_ = sdk::terminal::NewStdUI();
  CheckPluginVersion(*context_, *ui_);

  cli::App app;
  app.name = context_->CLIName() + " catalog";
  app.enable_completion = true;
  app.description = commands::flag::Flags().AppDescription;
  commands::cliutils::SetUI(app, ui_);
  commands::cliutils::SetPluginContext(app, context_);
  app.command_not_found = [this](cli::Context& ctx, const std::string& word) {
    commandNotFound(ctx, word);
  };
  app.commands = commands::prep::CLICommands(true, commands::registration::CLICommands());
  app.out = &ui_->Writer();
  app.err = err_;

  std::vector<std::string> words = SplitAtBlanks(context_->CommandNamespace());
  words.insert(words.end(), args.begin(), args.end());
  base::Error err = app.Run(words);
  if (err.ok()) return 0;

  ui_->Failedf("%s", err.message().c_str());
  if (const auto* usage = err.As<commands::cliutils::UsageError>()) {
    if (base::Error shown = usage->Usage(); !shown.ok()) {
      ui_->Failedf("Error generating usage: %s", shown.message().c_str());
    }
    return 2;
  }
  return 1;
}

std::ostream& KtPlugin::Out() { return ui_ ? ui_->Writer() : std::cout; }

void KtPlugin::commandNotFound(cli::Context& ctx, const std::string& word) {
  *err_ << "Command not found: '" << Trim(ctx.FullName() + " " + word) << "'\n\n";
  err_->flush();
  if (base::Error e = ctx.ShowHelp(); !e.ok()) {
    *err_ << "No help topic for '" << word << "'\n";
    throw base::FatalError("3");
  }
}

std::string DescribeMetadata(KtPlugin& plugin) {
  return sdk::plugin::DescribeMetadata(plugin.GetMetadata());
}

}  // namespace plugin
