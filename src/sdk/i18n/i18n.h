#pragma once
// The host kit's translation function: every text the kit shows ("OK", "FAILED", prompts, trace
// headings) passes through it. Identifiers are the English texts with "{{.Name}}" placeholders.

#include <functional>
#include <map>
#include <string>
#include <string_view>

namespace sdk::i18n {

/// Placeholder values by name ("Count" also selects a plural form).
using Data = std::map<std::string, std::string>;
/// A translation function bound to one language.
using TranslateFunc = std::function<std::string(std::string_view id, const Data& data)>;

/// Translates with the kit's process-wide function.
std::string T(std::string_view id, const Data& data = {});
/// Replaces the kit's process-wide function: at start-up, and once a run knows the host's
/// language (plugin/i18n/languages.h decides when).
void SetT(TranslateFunc f);

/// Start-up: loads the kit's English file into the process store and makes English the kit's
/// language. Throws base::FatalError when the file cannot be loaded.
void Init();

}  // namespace sdk::i18n
