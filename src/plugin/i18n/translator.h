#pragma once
// The plug-in's translation function for a run: the host's configured language, else the
// operating system's when the plug-in has a translation for it, else English.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/i18n.h"
#include "sdk/i18n/assets.h"
#include "sdk/i18n/store.h"

namespace plugin::i18n {

/// The locales the plug-in has translations for, in the order used when only a language is
/// known ("zh" gives zh_Hans, "pt" gives pt_BR).
inline constexpr std::array<std::string_view, 10> kSupportedLocales = {
    "de_DE", "en_US", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

/// The embedded file holding the plug-in's translations for `locale`.
std::string ResourceName(std::string_view locale);

/// The locale to load: "en_US" without context, the context's locale when it is not empty,
/// else the detected one (see kSupportedLocales), else "en_US".
std::string ChooseLocale(const std::optional<std::string>& context_locale,
                         const detection::LocaleDetector& detector);

/// Loads the plug-in file of `locale` into the store (once) and returns a function bound to it.
/// A missing or unparsable file throws base::FatalError with the error's text.
TranslateFunc LoadLocale(sdk::i18n::Store& store, const sdk::i18n::AssetSource& assets,
                         std::string_view locale);

/// The plug-in's translation function for a context's locale (nothing: no context), using the
/// process store and the embedded files.
TranslateFunc NewTranslator(const std::optional<std::string>& context_locale,
                            const detection::LocaleDetector& detector);

/// As above, with the given store and files.
TranslateFunc NewTranslator(sdk::i18n::Store& store, const sdk::i18n::AssetSource& assets,
                            const std::optional<std::string>& context_locale,
                            const detection::LocaleDetector& detector);

}  // namespace plugin::i18n
