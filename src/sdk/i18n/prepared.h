#pragma once
// Translation files worked out when the executable is built: their entries as offsets into the
// file, so that a start takes the file of its language without parsing it. Offsets rather than
// pointers keep the tables out of the relocations every start applies.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sdk/i18n/assets.h"

namespace sdk::i18n {

/// An offset with this bit set counts in a file's resolved texts instead of in the file.
inline constexpr std::uint32_t kResolvedText = std::uint32_t{1} << 31;

/// A text of a prepared file: `size` bytes at `offset` of the file or of its resolved texts
/// (texts with escapes, plural form names).
struct PreparedText {
  std::uint32_t offset;
  std::uint32_t size;
};

/// A plural form ("other" for a plain translation) and its text.
struct PreparedForm {
  PreparedText name;
  PreparedText text;
};

/// An identifier and its forms, forms[first, first + count).
struct PreparedEntry {
  PreparedText id;
  std::uint32_t first;
  std::uint32_t count;
};

/// The entries of one translation file, sorted by identifier, one per identifier.
struct PreparedFile {
  std::string_view name;
  std::size_t size;  // of the file they were made from: a file of another size is parsed
  std::span<const PreparedEntry> entries;
  std::span<const PreparedForm> forms;
  std::string_view resolved;
};

/// The tables of one file as the build works them out, before they are written as C++.
struct PreparedTables {
  std::vector<PreparedEntry> entries;
  std::vector<PreparedForm> forms;
  std::string resolved;
};

/// The files compiled into the executable (a generated source; only the executable and the
/// tests link it).
std::span<const PreparedFile> PreparedTranslationFiles();

/// A C++ source defining PreparedTranslationFiles() with the tables of every file of `assets`.
/// Fails, naming the file, when one does not parse.
base::Result<std::string> PreparedTranslationsSource(const AssetSource& assets);

}  // namespace sdk::i18n
