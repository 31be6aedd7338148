#pragma once
// Durations as users write them on the command line ("90s", "10m", "1h30m", or whole seconds)
// and as the program shows them back.

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace base {

/// A duration of hours, minutes and seconds, each a whole number followed by "h", "m" or "s",
/// the units in that order and each at most once ("90s", "10m", "1h30m", "2h0m5s"), or a whole
/// number of seconds ("600"). Nothing else: no blanks, signs, fractions or other units, and
/// nothing beyond a year. nullopt when the text is not such a duration.
std::optional<std::chrono::seconds> ParseDuration(std::string_view text);

/// The duration in the form ParseDuration reads, units that are zero left out: "1h30m", "45s",
/// "2m5s"; "0s" for zero.
std::string FormatDuration(std::chrono::seconds duration);

}  // namespace base
