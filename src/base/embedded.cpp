/*
 * Finds embedded files by a linear scan for an exact name, after turning backslashes in the
 * request into slashes.
 */
#include "base/embedded.h"

#include <algorithm>

namespace base {

const EmbeddedFile* FindEmbedded(std::string_view requested) {
  std::string name(requested);
  std::replace(name.begin(), name.end(), '\\', '/');
  for (const EmbeddedFile& f : EmbeddedFiles()) {
    if (name == f.name) return &f;
  }
  return nullptr;
}

Result<std::string> ReadEmbedded(std::string_view requested) {
  const EmbeddedFile* f = FindEmbedded(requested);
  if (f == nullptr) return Fail("Asset " + std::string(requested) + " not found");
  // The explicit size keeps zero bytes inside the data.
  return std::string(reinterpret_cast<const char*>(f->data), f->size);
}

}  // namespace base
