// The plug-in executable: answers the host's metadata, completion and command requests.

#include <iostream>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/app.h"
#include "plugin/errors/errors.h"
#include "plugin/i18n/i18n.h"
#include "plugin/kt_plugin.h"
#include "plugin/version.h"
#include "sdk/i18n/i18n.h"
#include "sdk/plugin/protocol.h"
#include "sdk/terminal/color.h"
#include "settings/settings.h"

int main(int argc, char** argv) {
  std::ios::sync_with_stdio(false);
  std::vector<std::string> args(argv, argv + argc);
  try {
    plugin::SetVersionText(settings::kPluginVersion);
    sdk::i18n::Init();
    plugin::i18n::Init();
    plugin::errors::Init();
    sdk::terminal::InitColorSupport();

    plugin::KtPlugin kt;
    if (args.size() >= 2 && args[1] == "metadata") {
      std::cout << plugin::DescribeMetadata(kt) << "\n";
      return 0;
    }
    if (args.size() >= 2 && args[1] == "SendCompletion") {
      std::vector<std::string> rewritten{args[0]};
      rewritten.insert(rewritten.end(), args.begin() + 2, args.end());
      rewritten.emplace_back(cli::kCompletionFlag);
      args = std::move(rewritten);
    }
    return sdk::plugin::StartWithArgs(kt, std::vector<std::string>(args.begin() + 1, args.end()),
                                      std::cout);
  } catch (const base::FatalError& e) {
    // A fatal stop outside a command run ends the process abnormally.
    std::cout.flush();
    std::cerr << "fatal: " << e.what() << std::endl;
    return 2;
  }
}
