/*
 * Maps version texts to ordered levels and keeps two of them in process-wide state. Each setter
 * replaces one, and the effective level is worked out afresh on every call, so a level read before
 * both setters have run may be too low.
 */
#include "plugin/commands/behavior/behavior.h"

#include <algorithm>

#include "base/error.h"

namespace plugin::commands::behavior {
namespace {

// The plug-in's own level and the one KT_BETA_VERSION asks for; level 0 until the plug-in's
// init sets them.
struct Levels {
  CommandBehavior plugin = kBehavior01;
  CommandBehavior beta = kBehavior01;
};

Levels& State() {
  static Levels levels;
  return levels;
}

// The dot keeps longer numbers apart: "1.5" matches "1", but "10" does not.
bool IsOrStartsWith(std::string_view v, std::string_view prefix) {
  return v == prefix || (v.size() > prefix.size() && v.substr(0, prefix.size()) == prefix &&
                         v[prefix.size()] == '.');
}

}  // namespace

std::string CommandBehavior::String() const {
  static const char* const kTexts[] = {"0.1", "0.2", "0.4", "1.0", "2.0"};
  // The level is a plain public int, so it is checked before it indexes the table.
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

CommandBehavior PluginCommandBehavior() { return std::max(State().beta, State().plugin); }

void SetPluginBehavior(CommandBehavior b) { State().plugin = b; }

void SetBetaBehavior(CommandBehavior b) { State().beta = b; }

}  // namespace plugin::commands::behavior
