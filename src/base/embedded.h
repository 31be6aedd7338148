#pragma once
// Files compiled into the executable (translation files), stored gzip-compressed or, for those
// read on every start, as they are.

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "base/error.h"

namespace base {

/// One embedded file: its name and its bytes, gzip-compressed when `gzipped`.
struct EmbeddedFile {
  const char* name;
  const unsigned char* data;
  std::size_t size;
  bool gzipped;
};

/// Every embedded file (generated at build time).
std::span<const EmbeddedFile> EmbeddedFiles();

/// The embedded file `name` (backslashes count as slashes), or null.
const EmbeddedFile* FindEmbedded(std::string_view name);

/// The decompressed content of the embedded file `name` (backslashes count as slashes).
/// Fails with "Asset <name> not found" or "Read "<name>": <cause>".
Result<std::string> ReadEmbedded(std::string_view name);

/// Decompresses a gzip stream.
Result<std::string> Gunzip(const unsigned char* data, std::size_t size);

}  // namespace base
