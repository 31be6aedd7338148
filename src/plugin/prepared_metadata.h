#pragma once
// The host asks every plug-in for its metadata on every start of its own, and the answer is the
// same for every start in one language: the build works it out once per supported language
// (zendel-prepare-metadata), and a start that finds its answer prepared only reads the host's
// configuration to learn the language.

#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "base/environment.h"
#include "base/error.h"

namespace plugin {

/// A `SendMetadata` answer worked out when the executable was built.
struct PreparedMetadata {
  std::string_view locale;  // a supported locale ("ja_JP")
  std::string_view answer;  // the whole answer, byte for byte
};

/// The answers compiled into the executable (a generated source; only the executable and the
/// tests link it).
std::span<const PreparedMetadata> PreparedMetadataAnswers();

/// The `SendMetadata` answer this start would compute for a host configured with `locale`
/// and nothing else, with colours off and no beta level. Uses a temporary configuration
/// folder, never the user's; leaves the process's texts and flags in `locale`.
base::Result<std::string> ComputeMetadataAnswer(std::string_view locale);

/// The prepared answer for this start when one applies: colours off, no beta level set, and
/// a language (the host's configuration, else the system's) that has one. The host's
/// configuration is read as for the full answer; anything unusual (a configuration that cannot
/// be read, say) leaves the answer to be computed, which reports it.
std::optional<std::string_view> PreparedAnswer(std::span<const PreparedMetadata> prepared,
                                               const base::Environment& env);

/// A C++ source defining PreparedMetadataAnswers() with the answers of every supported locale.
base::Result<std::string> PreparedMetadataSource();

}  // namespace plugin
