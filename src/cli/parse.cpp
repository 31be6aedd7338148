/*
 * Sorts one command's arguments into positionals and option values. IndexNames first maps each
 * spelling of an option to one Target, then ParseArgs walks the arguments once and stores values
 * under the long name. The first bad argument ends the walk with an error, and no partial result
 * is returned.
 */
#include "cli/parse.h"

#include <string_view>

namespace cli {
namespace {

/// What a name on the command line refers to.
struct Target {
  std::string long_name;
  bool takes_value = false;
  bool is_help = false;
};

// "catalog, c" gives two entries, both with long_name "catalog". The transparent std::less<> lets
// ParseArgs search by string_view without building a string.
std::map<std::string, Target, std::less<>> IndexNames(const FlagList& flags) {
  std::map<std::string, Target, std::less<>> index;
  for (const auto& flag : flags) {
    if (!flag) continue;
    std::vector<std::string> names = SplitNames(flag->Names());
    if (names.empty()) continue;
    Target target{names.front(), flag->TakesValue(), false};
    for (const std::string& name : names) {
      if (!index.emplace(name, target).second) {
        throw base::FatalError("flag redefined: " + name);
      }
    }
  }
  // emplace leaves existing entries alone, so an option that declares "h" keeps it while "help"
  // still means the built-in switch.
  for (const char* name : {"help", "h"}) index.emplace(name, Target{"help", false, true});
  return index;
}

}  // namespace

base::Result<ParsedArgs> ParseArgs(const FlagList& flags, std::span<const std::string> args,
                                   ParseMode mode) {
  const auto index = IndexNames(flags);
  ParsedArgs parsed;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    // An empty argument and a lone "-" are positionals.
    if (arg.size() < 2 || arg[0] != '-') {
      if (mode == ParseMode::kStopAtPositional) {
        parsed.positionals.assign(args.begin() + i, args.end());
        break;
      }
      parsed.positionals.push_back(arg);
      continue;
    }
    std::size_t dashes = 1;
    if (arg[1] == '-') {
      dashes = 2;
      if (arg.size() == 2) {
        parsed.positionals.insert(parsed.positionals.end(), args.begin() + i + 1, args.end());
        break;
      }
    }
    std::string_view name = std::string_view(arg).substr(dashes);
    if (name.empty() || name[0] == '-' || name[0] == '=') {
      return base::Fail("bad flag syntax: " + arg);
    }
    // Kept optional so that "--name=", an empty value, differs from "--name". Only the first "="
    // splits: "--filter=a=b" gives "a=b".
    std::optional<std::string_view> value;
    if (std::size_t eq = name.find('='); eq != std::string_view::npos) {
      value = name.substr(eq + 1);
      name = name.substr(0, eq);
    }
    auto found = index.find(name);
    if (found == index.end()) {
      return base::Fail("flag provided but not defined: -" + std::string(name));
    }
    const Target& target = found->second;
    std::string text;
    // A switch never takes the next argument: in "--force false", "false" is handled as a separate
    // argument.
    if (!target.takes_value) {
      std::optional<bool> on = true;
      if (value) on = ParseBool(*value);
      if (!on) {
        return base::Fail("invalid boolean value \"" + std::string(*value) + "\" for -" +
                          std::string(name) + ": parse error");
      }
      text = *on ? "true" : "false";
    } else if (value) {
      text = std::string(*value);
    } else if (i + 1 < args.size()) {
      // The next argument is taken as it stands, even when it starts with "-" or is "--".
      text = args[++i];
    } else {
      return base::Fail("flag needs an argument: -" + std::string(name));
    }
    if (target.is_help) {
      parsed.help = text == "true";
    } else {
      // A repeated option overwrites the earlier value, under whichever name it was given.
      parsed.values[target.long_name] = std::move(text);
    }
  }
  return parsed;
}

}  // namespace cli
