#pragma once
// Command behaviour: a small version-like level that switches between older and newer forms of
// the command line (which list command is shown, positional fallbacks, environment overrides).

#include <compare>
#include <string>
#include <string_view>

namespace plugin::commands::behavior {

/// One of the levels "0.1" (0), "0.2" (1), "0.4" (2), "1.0" (3), "2.0" (4); compared numerically.
struct CommandBehavior {
  int level = 0;

  /// The level's text; a fatal stop ("invalid command behavior") for any other value.
  std::string String() const;
  friend auto operator<=>(const CommandBehavior&, const CommandBehavior&) = default;
};

inline constexpr CommandBehavior kBehavior01{0};
inline constexpr CommandBehavior kBehavior02{1};
inline constexpr CommandBehavior kBehavior04{2};
inline constexpr CommandBehavior kBehavior10{3};
inline constexpr CommandBehavior kBehavior20{4};

/// The level a version text asks for: "0.2"/"0.3" -> 0.2, "0.4" -> 0.4, "1" -> 1.0, "2" -> 2.0
/// (each alone or followed by "."), anything else -> 0.1.
CommandBehavior New(std::string_view version);

/// The effective level: the higher of the level KT_BETA_VERSION asks for and the plug-in's own.
CommandBehavior PluginCommandBehavior();

/// Sets the plug-in's own level from its version text (done by the plug-in's init).
void SetPluginBehavior(CommandBehavior b);

/// Sets the level the user asks for with KT_BETA_VERSION (read by the plug-in's init).
void SetBetaBehavior(CommandBehavior b);

}  // namespace plugin::commands::behavior
