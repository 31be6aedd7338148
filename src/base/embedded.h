#pragma once
// Files compiled into the executable (translation files), stored as they are.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

/// One embedded file: its name and its bytes.
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
};

/// Every embedded file (generated at build time).
std::span<const EmbeddedFile> EmbeddedFiles();

/// The embedded file `name` (backslashes count as slashes), or null.
const EmbeddedFile* FindEmbedded(std::string_view name);

/// A copy of the content of the embedded file `name` (backslashes count as slashes). Fails
/// with "Asset <name> not found".
Result<std::string> ReadEmbedded(std::string_view name);

}  // namespace base
