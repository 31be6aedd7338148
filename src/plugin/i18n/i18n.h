#pragma once
// The plug-in's translation function: every text of the plug-in passes through it.

#include <string>
#include <string_view>

#include "sdk/i18n/i18n.h"

namespace plugin::i18n {

using Data = sdk::i18n::Data;
using TranslateFunc = sdk::i18n::TranslateFunc;

/// Translates with the plug-in's process-wide function.
std::string T(std::string_view id, const Data& data = {});
/// Replaces the plug-in's process-wide function: at start-up, and in the plug-in's init
/// (languages.h decides when).
void SetT(TranslateFunc f);

/// Start-up: loads the plug-in's English file into the process store and makes English the
/// plug-in's language. Throws base::FatalError when the file cannot be loaded.
void Init();

}  // namespace plugin::i18n
