#pragma once
// Where translation files come from: the files embedded in the executable, or files held in
// memory (tests, tools). Both name files the same way ("i18n/resources/en_US.all.json").

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"

namespace sdk::i18n {

/// A read-only set of named files.
class AssetSource {
 public:
  virtual ~AssetSource() = default;
  /// Every file name, sorted.
  virtual std::vector<std::string> Names() const = 0;
  /// The content of file `name`; fails with "Asset <name> not found" when there is none.
  virtual base::Result<std::string> Read(std::string_view name) const = 0;
  /// The content of file `name` when the source holds it, as it is, for the whole run (so it
  /// needs no copy); nothing otherwise.
  virtual std::optional<std::string_view> Lasting(std::string_view) const { return {}; }
};

/// The files compiled into the executable.
class EmbeddedAssets : public AssetSource {
 public:
  std::vector<std::string> Names() const override;
  base::Result<std::string> Read(std::string_view name) const override;
  std::optional<std::string_view> Lasting(std::string_view name) const override;
};

/// Files held in memory, by name.
class MemoryAssets : public AssetSource {
 public:
  MemoryAssets() = default;
  explicit MemoryAssets(const std::map<std::string, std::string>& files)
      : files_(files.begin(), files.end()) {}
  std::vector<std::string> Names() const override;
  base::Result<std::string> Read(std::string_view name) const override;

 private:
  std::map<std::string, std::string, std::less<>> files_;
};

}  // namespace sdk::i18n
