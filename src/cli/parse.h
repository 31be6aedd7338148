#pragma once
// Reading one command's arguments: options with one or two dashes and either of their names,
// values after "=" or a blank, positionals in any order around them, and "--" to end options.

#include <map>
#include <span>
#include <string>
#include <vector>

#include "base/error.h"
#include "cli/flag.h"

namespace cli {

/// The options and positional arguments found on one command's part of the command line.
struct ParsedArgs {
  /// Positional arguments in the order given.
  std::vector<std::string> positionals;
  /// Option values by long name; switches hold "true" or "false". Absent when not given.
  std::map<std::string, std::string> values;
  /// True when the built-in help switch (-h, --help) was given.
  bool help = false;
};

/// Whether options may follow positional arguments.
enum class ParseMode {
  /// Options and positionals in any mix (a leaf command's arguments).
  kInterspersed,
  /// The first positional ends the options; it and everything after are positional (a group's
  /// arguments, where the first positional is the next command word).
  kStopAtPositional,
};

/// Reads `args` against `flags`. Names "help" and "h" not taken by `flags` are the built-in help
/// switch. Fails with the parser's message ("flag provided but not defined: -x", "flag needs an
/// argument: -x", "invalid boolean value ...", "bad flag syntax: ..."). Two options sharing a
/// name is a programming error (FatalError).
base::Result<ParsedArgs> ParseArgs(const FlagList& flags, std::span<const std::string> args,
                                   ParseMode mode = ParseMode::kInterspersed);

}  // namespace cli
