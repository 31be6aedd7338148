#pragma once
// The plug-in's own version text and the two ways of reading version texts.

#include <string>
#include <string_view>

#include "base/error.h"
#include "sdk/version_type.h"

namespace plugin {

/// Sets the plug-in version text (the entry point does this first, from the build setting).
void SetVersionText(std::string_view text);
/// The plug-in version text.
const std::string& VersionText();

/// The plug-in version as Major.Minor.Build; a fatal stop "plugin version '<text>' is not a
/// valid semver" when the text is not a semantic version.
sdk::VersionType mustGetVersion();

/// Major, Minor and Build of a text of exactly three "."-separated parts (a part that is not a
/// number reads as 0); the error "could not parse version string" otherwise.
base::Result<sdk::VersionType> getVersion(std::string_view text);

}  // namespace plugin
