/*
 * Holds the plug-in's version text in one process-wide string and parses version texts strictly or
 * leniently. mustGetVersion throws on a bad text, while getVersion returns an error only for a
 * wrong number of parts. The string has no lock, so it must be set before other threads read it.
 */
#include "plugin/version.h"

#include <charconv>
#include <limits>

#include "base/semver.h"
#include "settings/settings.h"

namespace plugin {
namespace {

std::string& Text() {
  static std::string text(settings::kPluginVersion);
  return text;
}

int32_t Part(std::string_view s) {
  int64_t v = 0;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  // The whole part must be a number: "3-beta" reads as 0, not 3.
  if (r.ec != std::errc() || r.ptr != s.data() + s.size() || s.empty()) return 0;
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min()) return 0;
  return static_cast<int32_t>(v);
}

}  // namespace

void SetVersionText(std::string_view text) { Text() = std::string(text); }
const std::string& VersionText() { return Text(); }

sdk::VersionType mustGetVersion() {
  auto v = base::ParseSemVer(Text());
  // Checked before the narrowing casts below, so a part of 2147483648 stops the program instead of
  // wrapping.
  constexpr uint64_t kMax = std::numeric_limits<int32_t>::max();
  if (!v || v->major > kMax || v->minor > kMax || v->patch > kMax) {
    throw base::FatalError("plugin version '" + Text() + "' is not a valid semver");
  }
  return {static_cast<int32_t>(v->major), static_cast<int32_t>(v->minor),
          static_cast<int32_t>(v->patch)};
}

base::Result<sdk::VersionType> getVersion(std::string_view text) {
  std::size_t d1 = text.find('.');
  std::size_t d2 = d1 == std::string_view::npos ? d1 : text.find('.', d1 + 1);
  if (d2 == std::string_view::npos || text.find('.', d2 + 1) != std::string_view::npos) {
    return base::Fail("could not parse version string");
  }
  return sdk::VersionType{Part(text.substr(0, d1)), Part(text.substr(d1 + 1, d2 - d1 - 1)),
                          Part(text.substr(d2 + 1))};
}

}  // namespace plugin
