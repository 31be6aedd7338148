#pragma once
// Semantic versions "MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]".

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace base {

struct SemVer {
  uint64_t major = 0;
  uint64_t minor = 0;
  uint64_t patch = 0;
  std::string pre;
  std::string build;
};

/// Parses a semantic version; nullopt when the text is not one (leading zeros, missing parts,
/// empty identifiers and a "v" prefix are refused).
std::optional<SemVer> ParseSemVer(std::string_view text);

}  // namespace base
