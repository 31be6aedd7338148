#pragma once
// Catalog-management stand-in, version side: everything addressed by a version locator
// ("<catalog id>.<version id>"): lookup, deletion, publishing, deprecation, draft copies,
// validation and preinstall jobs.

#include <optional>

#include "sandbox/exchange.h"

namespace sandbox {

/// Handles the version paths ("/api/v1-beta/versions/..." and "/ui/v1/versions/.../preinstall");
/// nullopt for any other path.
std::optional<Reply> HandleVersions(Exchange& ex);

}  // namespace sandbox
