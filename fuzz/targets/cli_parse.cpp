// The command-line parser over the plug-in's real command tree: the input is split into
// arguments at NUL bytes and run as `skyctl catalog <arguments>`. The actions are replaced by one
// that reads every option of its command, so no command reaches a service. Also ParseArgs on
// every command's options directly, where a result's values must name declared options.

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "base/environment.h"
#include "cli/app.h"
#include "cli/context.h"
#include "cli/flag.h"
#include "cli/parse.h"
#include "fuzz/check.h"
#include "fuzz/targets.h"
#include "plugin/commands/behavior/behavior.h"
#include "plugin/commands/factory.h"
#include "plugin/commands/flag/catalogue.h"
#include "plugin/commands/prep/decorate.h"
#include "plugin/commands/registration/registration.h"
#include "plugin/entry.h"
#include "sdk/plugin/plugin_context.h"
#include "sdk/terminal/color.h"
#include "sdk/terminal/ui.h"

namespace fuzz {
namespace cli_parse_target {

// Reads every option the command declares, as an action would.
base::Error ReadEveryOption(cli::Context& ctx) {
  for (const std::string& name : ctx.FlagNames()) {
    (void)ctx.String(name);
    (void)ctx.Bool(name);
    (void)ctx.IsSet(name);
  }
  (void)ctx.FullName();
  return {};
}

void ReplaceActions(std::vector<cli::Command>& commands) {
  for (cli::Command& c : commands) {
    if (c.action) c.action = &ReadEveryOption;
    ReplaceActions(c.subcommands);
  }
}

void CollectFlagLists(const std::vector<cli::Command>& commands,
                      std::vector<const cli::FlagList*>& out) {
  for (const cli::Command& c : commands) {
    out.push_back(&c.flags);
    CollectFlagLists(c.subcommands, out);
  }
}

// The plug-in's command tree, built once over a factory whose configuration lives in a scratch
// directory; the streams are emptied before each run.
struct Harness {
  std::string home;
  base::MapEnvironment env;
  std::istringstream in;
  std::ostringstream out;
  std::ostringstream err;
  std::unique_ptr<sdk::terminal::UI> ui;
  std::unique_ptr<sdk::plugin::PluginContext> context;
  std::unique_ptr<plugin::commands::Factory> factory;
  std::vector<cli::Command> tree;
  std::vector<const cli::FlagList*> flag_lists;

  Harness() {
    char pattern[] = "/tmp/zendel-fuzz-cli-XXXXXX";
    const char* made = mkdtemp(pattern);
    home = made != nullptr ? made : "/tmp";
    env = base::MapEnvironment({{"SKYCTL_CONFIG_HOME", home}});
    sdk::terminal::SetColorsEnabled(false);
    plugin::InitTexts();
    plugin::commands::flag::Reload();
    plugin::commands::behavior::SetPluginBehavior(plugin::commands::behavior::kBehavior01);
    plugin::commands::behavior::SetBetaBehavior(plugin::commands::behavior::kBehavior01);
    ui = std::make_unique<sdk::terminal::terminalUI>(in, out, err);
    context = sdk::plugin::InitPluginContext("zendel", env);
    factory.reset(new plugin::commands::Factory{.UI = *ui, .PluginContext = *context, .Env = env});
    tree = plugin::commands::prep::CLICommands(
        true, plugin::commands::registration::CLICommands(*factory));
    ReplaceActions(tree);
    CollectFlagLists(tree, flag_lists);
  }
};

// Built once and never destroyed; its scratch directory goes when the process ends.
Harness& SharedHarness() {
  static Harness* harness = [] {
    auto* made = new Harness();
    std::atexit([] {
      std::error_code ignored;
      std::filesystem::remove_all(SharedHarness().home, ignored);
    });
    return made;
  }();
  return *harness;
}

}  // namespace cli_parse_target

int FuzzCliParse(const uint8_t* data, std::size_t size) {
  namespace t = cli_parse_target;
  t::Harness& h = t::SharedHarness();
  std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<std::string> words;
  if (!text.empty()) {
    std::size_t start = 0;
    while (true) {
      std::size_t end = text.find('\0', start);
      words.emplace_back(text.substr(start, end == std::string_view::npos ? end : end - start));
      if (end == std::string_view::npos) break;
      start = end + 1;
    }
  }
  if (words.size() > 64) return 0;

  h.out.str("");
  h.err.str("");
  cli::App app;
  app.name = "skyctl catalog";
  app.out = &h.out;
  app.err = &h.err;
  app.enable_completion = true;
  app.commands = h.tree;
  std::vector<std::string> args{"catalog"};
  args.insert(args.end(), words.begin(), words.end());
  (void)app.Run(args);

  // The parser alone, against one command's options picked by the first byte.
  if (size > 0) {
    const cli::FlagList& flags = *h.flag_lists[data[0] % h.flag_lists.size()];
    for (auto mode : {cli::ParseMode::kInterspersed, cli::ParseMode::kStopAtPositional}) {
      auto parsed = cli::ParseArgs(flags, words, mode);
      if (!parsed) continue;
      for (const auto& [name, value] : parsed->values) {
        bool declared = false;
        for (const auto& flag : flags) declared = declared || cli::LongName(*flag) == name;
        Check(declared, "ParseArgs gave a value for an undeclared option: " + Printable(name));
      }
    }
  }
  return 0;
}

}  // namespace fuzz
