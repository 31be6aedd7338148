#pragma once
// A three-part version number as the host and its plug-ins exchange it, and the kit's own one.

#include <compare>
#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

#include "json/codec.h"
#include "settings/settings.h"

namespace sdk {

/// Major.Minor.Build of a plug-in, of the host CLI or of this kit.
struct VersionType {
  int32_t Major = 0;
  int32_t Minor = 0;
  int32_t Build = 0;

  /// "" when all three parts are 0, else Dotted().
  std::string String() const;
  /// "Major.Minor.Build", also "0.0.0".
  std::string Dotted() const;

  /// JSON members, written under the field names.
  static constexpr auto JsonFields() {
    return std::make_tuple(json::M("Major", &VersionType::Major),
                           json::M("Minor", &VersionType::Minor),
                           json::M("Build", &VersionType::Build));
  }

  /// Member-wise equality, and the order of versions: Major, then Minor, then Build.
  friend auto operator<=>(const VersionType&, const VersionType&) = default;
};

/// Reads "Major.Minor.Build" made of decimal digits only; a part that is missing or holds
/// anything else reads as 0. Meant for the fixed version texts of the settings.
constexpr VersionType ParseFixedVersion(std::string_view text) {
  int32_t parts[3] = {0, 0, 0};
  std::size_t index = 0;
  bool valid = true;
  for (char c : text) {
    if (c == '.') {
      if (++index >= 3) break;
      valid = true;
    } else if (c >= '0' && c <= '9' && valid) {
      parts[index] = parts[index] * 10 + (c - '0');
    } else {
      parts[index] = 0;
      valid = false;
    }
  }
  return VersionType{parts[0], parts[1], parts[2]};
}

/// The kit's own version, written into the host configuration and the plug-in metadata.
inline constexpr VersionType kSDKVersion = ParseFixedVersion(settings::kSDKVersion);

}  // namespace sdk
