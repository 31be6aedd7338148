#include "plugin/commands/behavior/behavior.h"

#include <cstdlib>

#include "base/error.h"

namespace plugin::commands::behavior {
namespace {

// The plug-in's own level; level 0 until the plug-in's init sets it.
CommandBehavior& PluginLevel() {
  static CommandBehavior level = kBehavior01;
  return level;
}

bool IsOrStartsWith(std::string_view v, std::string_view prefix) {
  return v == prefix || (v.size() > prefix.size() && v.substr(0, prefix.size()) == prefix &&
                         v[prefix.size()] == '.');
}

}  // namespace

std::string CommandBehavior::String() const {
  static const char* const kTexts[] = {"0.1", "0.2", "0.4", "1.0", "2.0"};
  if (level < 0 || level > 4) throw base::FatalError("invalid command behavior");
  return kTexts[level];
}

CommandBehavior New(std::string_view v) {
  if (IsOrStartsWith(v, "0.2") || IsOrStartsWith(v, "0.3")) return kBehavior02;
  if (IsOrStartsWith(v, "0.4")) return kBehavior04;
  if (IsOrStartsWith(v, "1")) return kBehavior10;
  if (IsOrStartsWith(v, "2")) return kBehavior20;
  return kBehavior01;
}

CommandBehavior PluginCommandBehavior() {
  const char* env = std::getenv("KT_BETA_VERSION");
  CommandBehavior from_env = New(env ? env : "");
  return std::max(from_env, PluginLevel());
}

void SetPluginBehavior(CommandBehavior b) { PluginLevel() = b; }

}  // namespace plugin::commands::behavior
