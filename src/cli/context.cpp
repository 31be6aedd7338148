/*
 * Holds one level of a run and answers questions about its options, its full name and its help.
 * Lookups climb the parent chain and stop at the nearest level whose command declares the option.
 * Values are keyed by long name, so FindFlag first translates whichever name was asked for. The
 * app, command and parent are borrowed and must outlive the context; the arguments and values are
 * its own.
 */
#include "cli/context.h"

#include <ostream>
#include <utility>

#include "cli/app.h"
#include "cli/help.h"

namespace cli {

Context::Context(App& app, const Command* command, Context* parent, std::vector<std::string> args,
                 std::map<std::string, std::string> values)
    : app_(&app),
      command_(command),
      parent_(parent),
      args_(std::move(args)),
      values_(std::move(values)) {}

// The first of an option's names serves as its long name; long_name is written only on a match.
const Flag* Context::FindFlag(std::string_view name, std::string* long_name) const {
  if (command_ == nullptr) return nullptr;
  for (const auto& flag : command_->flags) {
    if (!flag) continue;
    std::vector<std::string> names = SplitNames(flag->Names());
    for (const std::string& candidate : names) {
      if (candidate == name) {
        *long_name = names.front();
        return flag.get();
      }
    }
  }
  return nullptr;
}

std::string Context::String(std::string_view name) const {
  for (const Context* level = this; level != nullptr; level = level->parent_) {
    std::string long_name;
    const Flag* flag = level->FindFlag(name, &long_name);
    // The first level that declares the option settles the answer: if it was not given there, that
    // level's default is returned, even when a higher level has a value under the same name.
    if (flag == nullptr) continue;
    if (auto it = level->values_.find(long_name); it != level->values_.end()) return it->second;
    if (const auto* text = dynamic_cast<const StringFlag*>(flag)) return text->default_value;
    return {};
  }
  return {};
}

bool Context::Bool(std::string_view name) const { return ParseBool(String(name)).value_or(false); }

// Stops at the same level as String does, but a default does not count as set.
bool Context::IsSet(std::string_view name) const {
  for (const Context* level = this; level != nullptr; level = level->parent_) {
    std::string long_name;
    if (level->FindFlag(name, &long_name) != nullptr) return level->values_.contains(long_name);
  }
  return false;
}

// Hidden options are included.
std::vector<std::string> Context::FlagNames() const {
  std::vector<std::string> names;
  if (command_ == nullptr) return names;
  for (const auto& flag : command_->flags) {
    if (flag && !LongName(*flag).empty()) names.push_back(LongName(*flag));
  }
  return names;
}

// The climb collects the words from leaf to top, so they are read backwards: "list", "catalog"
// under "skyctl" gives "skyctl catalog list". A command called by an alias appears under its main
// name.
std::string Context::FullName() const {
  std::vector<const std::string*> words;
  for (const Context* level = this; level != nullptr; level = level->parent_) {
    if (level->command_ != nullptr) words.push_back(&level->command_->name);
  }
  std::string full = app_->name;
  for (auto it = words.rbegin(); it != words.rend(); ++it) {
    if (!full.empty()) full += ' ';
    full += **it;
  }
  return full;
}

std::string Context::HelpText() const {
  if (command_ == nullptr) return AppHelp(*app_);
  if (command_->IsGroup()) return GroupHelp(*this);
  return CommandHelp(*this);
}

base::Error Context::ShowHelp() const { return WriteHelp(*app_, HelpText()); }

}  // namespace cli
