/*
 * Serves translation files by name, either from the table built into the executable or from a map
 * in memory.
 */
#include "sdk/i18n/assets.h"

#include <algorithm>

#include "base/embedded.h"

namespace sdk::i18n {

std::vector<std::string> EmbeddedAssets::Names() const {
  std::vector<std::string> names;
  for (const base::EmbeddedFile& file : base::EmbeddedFiles()) names.emplace_back(file.name);
  // Sorted here because the interface promises sorted names, whatever the table's order.
  std::sort(names.begin(), names.end());
  return names;
}

base::Result<std::string> EmbeddedAssets::Read(std::string_view name) const {
  return base::ReadEmbedded(name);
}

std::optional<std::string_view> EmbeddedAssets::Lasting(std::string_view name) const {
  const base::EmbeddedFile* file = base::FindEmbedded(name);
  if (file == nullptr) return {};
  // The view points straight at the embedded bytes; its end is given by the size, not by a
  // terminator.
  return std::string_view(reinterpret_cast<const char*>(file->data), file->size);
}

std::vector<std::string> MemoryAssets::Names() const {
  std::vector<std::string> names;
  // The map iterates in key order, so no sort is needed.
  for (const auto& [name, content] : files_) names.push_back(name);
  return names;
}

base::Result<std::string> MemoryAssets::Read(std::string_view name) const {
  auto it = files_.find(name);
  if (it == files_.end()) return base::Fail("Asset " + std::string(name) + " not found");
  return it->second;
}

}  // namespace sdk::i18n
