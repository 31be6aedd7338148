#pragma once
// The state of one level of a run, handed to actions and hooks: which command (or the
// application) it belongs to, the level above it, and the options and arguments given to it.

#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace cli {

struct App;
struct Command;
class Flag;

/// One level of a run: the application (no command), a group, or the leaf command being run.
class Context {
 public:
  /// A context for `command` (null for the application level) below `parent` (null at the top),
  /// with its positional arguments and its option values by long name.
  Context(App& app, const Command* command, Context* parent, std::vector<std::string> args = {},
          std::map<std::string, std::string> values = {});

  /// The application being run.
  App& app() const { return *app_; }
  /// The group or leaf command of this level; null at the application level.
  const Command* command() const { return command_; }
  /// The level above; null at the application level.
  Context* parent() const { return parent_; }
  /// Positional arguments, in the order given.
  const std::vector<std::string>& Args() const { return args_; }

  /// The value of the option named `name` (any of its names): as given, else its default, else
  /// "". Options not declared by this level's command are looked up in the levels above.
  std::string String(std::string_view name) const;
  /// The option's value read as a boolean; false when absent or not a boolean text.
  bool Bool(std::string_view name) const;
  /// True when the option was given on the command line (under any of its names).
  bool IsSet(std::string_view name) const;
  /// The long names of this level's command's options, in declaration order.
  std::vector<std::string> FlagNames() const;

  /// The application name followed by the command words down to this level.
  std::string FullName() const;
  /// Writes the help of this level (command, group or application) to the application's output.
  /// Fails only when there is no usable output stream.
  base::Error ShowHelp() const;
  /// The help of this level as text.
  std::string HelpText() const;

 private:
  /// This level's option named `name`, with its long name; null when not declared here.
  const Flag* FindFlag(std::string_view name, std::string* long_name) const;

  App* app_;
  const Command* command_;
  Context* parent_;
  std::vector<std::string> args_;
  std::map<std::string, std::string> values_;
};

}  // namespace cli
