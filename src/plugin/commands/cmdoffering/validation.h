#pragma once
// `catalog offering validate`, `validate-status`, `preinstall` and `preinstall-status`: proving
// that a version installs, through a workspace the service creates, and its preinstall script.

#include <string>
#include <string_view>

#include "base/error.h"
#include "cli/context.h"
#include "json/codec.h"
#include "plugin/commands/factory.h"

namespace plugin::commands::cmdoffering {

/// Starts the validation install of a version.
base::Error offeringValidate(cli::Context& ctx, const Factory& f);
/// Shows how the last validation of a version went.
base::Error offeringValidateStatus(cli::Context& ctx, const Factory& f);
/// Starts a version's preinstall script.
base::Error offeringPreinstall(cli::Context& ctx, const Factory& f);
/// Shows the phase of a version's preinstall script.
base::Error offeringPreinstallStatus(cli::Context& ctx, const Factory& f);

/// Whether a version of this target kind installs into a cluster ("zorl" or "zup").
bool IsClusterTarget(std::string_view target_kind);

/// The --override-values text as a JSON object: the trimmed text itself when it begins with "{"
/// and ends with "}", else the content of the file it names when it ends with ".json" or ".txt"
/// (case-sensitive). A file that cannot be read is ErrUnableToReadFile, a text of no form
/// ErrInvalidInput, anything but a JSON object ErrUnableToParseJSON.
base::Result<json::Object> ReadOverrideValues(std::string_view text);

}  // namespace plugin::commands::cmdoffering
