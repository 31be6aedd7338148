/*
 * Writes the one-line usage text of a command from its visible options. usageDecorator sorts them,
 * extractGroupedFlags collects the grouped ones, and the ungrouped ones are printed before the
 * alternatives. This relies on sortFlags putting grouped options first, since their count serves
 * as the index of the first ungrouped option.
 */
#include "plugin/commands/prep/usage.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "plugin/commands/flag/flag.h"

namespace plugin::commands::prep {

namespace flag = plugin::commands::flag;

std::string formatFlag(const cli::Flag& f) {
  std::string names = f.Names();
  std::string name = names.substr(0, names.find(','));
  std::string form = (name.size() == 1 ? "-" : "--") + name;
  if (!f.TakesValue()) return form;
  std::string target = flag::TargetOf(f);
  if (!target.empty()) return form + " " + target;
  // The default placeholder is the last dash-separated part in capitals: "catalog-id" gives
  // "--catalog-id ID".
  std::size_t dash = name.rfind('-');
  std::string placeholder = dash == std::string::npos ? name : name.substr(dash + 1);
  for (char& c : placeholder) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return form + " " + placeholder;
}

void sortFlags(cli::FlagList& flags) {
  // Grouped flags first, by group; then required ones; then by names; flags equal in all of
  // these keep their order. Each flag's keys are worked out once, not at every comparison.
  struct Keyed {
    std::string group;
    bool required;
    std::string names;
    cli::FlagList::value_type flag;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(flags.size());
  for (auto& f : flags) {
    // Braced initialisers are evaluated left to right, so the keys are read before `f` is moved
    // from.
    keyed.push_back({flag::GroupOf(*f), flag::IsRequired(*f), f->Names(), std::move(f)});
  }
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (a.group != b.group) {
      // The groups differ, so at most one is empty, and the option that has a group goes first.
      if (a.group.empty() || b.group.empty()) return b.group.empty();
      return a.group < b.group;
    }
    if (a.required != b.required) return a.required;
    return a.names < b.names;
  });
  for (std::size_t i = 0; i < keyed.size(); ++i) flags[i] = std::move(keyed[i].flag);
}

GroupedFlags extractGroupedFlags(const cli::FlagList& sorted) {
  GroupedFlags g;
  for (const auto& f : sorted) {
    std::string id = flag::GroupOf(*f);
    if (id.empty()) continue;
    // The text before the first space names the exclusive group, the whole identifier one
    // alternative: "src a" and "src b" are two alternatives of "src".
    std::string exclusive = id.substr(0, std::min(id.find(' '), id.size()));
    // This test must come before the insertion below, which creates the entry and would make every
    // name look known.
    if (!g.alternatives.contains(exclusive)) g.names.push_back(exclusive);
    g.alternatives[exclusive][id].push_back(f);
    ++g.count;
  }
  std::sort(g.names.begin(), g.names.end());
  return g;
}

namespace {

std::string Join(const std::vector<std::string>& parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

}  // namespace

void usageDecorator(cli::Command& command, const std::vector<std::string>& path) {
  // A preset usage text also bypasses the group check below.
  if (!command.usage.empty()) return;
  std::string usage = "skyctl catalog";
  for (const auto& word : path) usage += " " + word;
  usage += " " + command.name;

  cli::FlagList visible;
  // Hidden options are dropped before grouping, so they cannot count as an alternative.
  for (const auto& f : command.flags) {
    if (!f->Hidden()) visible.push_back(f);
  }
  sortFlags(visible);
  GroupedFlags grouped = extractGroupedFlags(visible);

  for (std::size_t i = grouped.count; i < visible.size(); ++i) {
    const cli::Flag& f = *visible[i];
    std::string form = formatFlag(f);
    bool repeated = flag::IsRepeated(f), required = flag::IsRequired(f);
    if (required && repeated) {
      // The first form is mandatory and the bracketed one marks repeats, as in "--tag TAG [--tag
      // TAG ...]".
      usage += " " + form + " [" + form + " ...]";
    } else if (repeated) {
      usage += " [" + form + " ...]";
    } else if (required) {
      usage += " " + form;
    } else {
      usage += " [" + form + "]";
    }
  }

  for (const auto& name : grouped.names) {
    std::vector<std::string> texts;
    // Options of one alternative are joined by spaces and the alternatives by bars, both sorted by
    // text, as in "(--a A --b B | --c C)".
    for (const auto& [id, options] : grouped.alternatives[name]) {
      std::vector<std::string> forms;
      for (const auto& f : options) forms.push_back(formatFlag(*f));
      std::sort(forms.begin(), forms.end());
      texts.push_back(Join(forms, " "));
    }
    std::sort(texts.begin(), texts.end());
    std::string part = " (" + Join(texts, " | ") + ")";
    // `command.usage` is assigned only after the loop, so it is still empty when this throws.
    if (texts.size() < 2) {
      throw base::FatalError("Exclusive flag group must have at least two distinct groups: " +
                             part);
    }
    usage += part;
  }
  command.usage = usage;
}

}  // namespace plugin::commands::prep
