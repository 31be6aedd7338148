#pragma once
// Which language each of the two translation functions speaks, and from when. Both speak English
// from the start of the process, so the error catalogue built then stays English. A command run
// moves the kit's to the host's language as soon as it has the plug-in context, before anything
// of the run is shown (the trace logger's warning about its file is a kit text). The plug-in's
// follows in the plug-in's init, inside the run's outermost handler: a configured language
// without a plug-in file stops the run there. A metadata request leaves the kit's in English.

#include <string>

#include "base/environment.h"

namespace plugin::i18n {

/// Start of the process: the kit's and the plug-in's translation functions in English. Throws
/// base::FatalError when an English file cannot be loaded.
void UseEnglish();

/// The kit's translation function in `host_locale`: the kit file that fits it best, else
/// English. Throws base::FatalError when that file cannot be loaded.
void UseHostLanguageForKit(const std::string& host_locale);

/// The plug-in's translation function in `host_locale`; when that is empty, in the system's
/// language that `env` tells (when the plug-in has a file for it), else English. Throws
/// base::FatalError ("Asset <name> not found") when the plug-in has no file for the language.
void UseHostLanguageForPlugin(const std::string& host_locale, const base::Environment& env);

}  // namespace plugin::i18n
