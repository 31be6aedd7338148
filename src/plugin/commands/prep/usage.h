#pragma once
// Generated one-line usage texts: "skyctl catalog offering get --catalog CATALOG [--output
// OUTPUT]". Required options come first without brackets, optional ones in brackets, repeatable
// ones with
// "...", and alternative groups of options as "(a | b)".

#include <map>
#include <string>
#include <vector>

#include "cli/command.h"

namespace plugin::commands::prep {

/// The usage form of one option: "--public", "-r REGION", "--catalog CATALOG", or the switch and
/// its target placeholder when it names one.
std::string formatFlag(const cli::Flag& f);

/// Orders options: grouped ones first (by group identifier), then required ones, then the rest,
/// each part by names text. Stable.
void sortFlags(cli::FlagList& flags);

/// Alternatives of the grouped options of a sorted list.
struct GroupedFlags {
  /// Exclusive-group names, sorted bytewise.
  std::vector<std::string> names;
  /// Exclusive-group name -> group identifier -> its options, in list order.
  std::map<std::string, std::map<std::string, cli::FlagList>> alternatives;
  /// How many options are grouped.
  std::size_t count = 0;
};
GroupedFlags extractGroupedFlags(const cli::FlagList& sorted);

/// Sets `command.usage` from its visible options unless it already has one. `path` holds the
/// group words above the command. A group that forms fewer than two alternatives is a fatal stop.
void usageDecorator(cli::Command& command, const std::vector<std::string>& path);

}  // namespace plugin::commands::prep
