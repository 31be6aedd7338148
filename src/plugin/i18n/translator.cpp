/*
 * Picks a locale, makes sure its translation file is in the store, and returns a function bound to
 * that locale. NewTranslator joins the two steps, ChooseLocale and LoadLocale. Only detected
 * locales are matched against the supported list; a configured one goes through as it is, so an
 * unknown name fails when its file is loaded.
 */
#include "plugin/i18n/translator.h"

#include <algorithm>
#include <cctype>

#include "base/error.h"
#include "base/strings.h"

namespace plugin::i18n {
namespace {

// A supported locale for the detected locale text ("fr-FR" -> fr_FR, "zh-TW" -> zh_Hant).
std::optional<std::string> FromDetectedLocale(const std::string& detected) {
  std::string locale = detected;
  if (std::size_t dash = locale.find('-'); dash != std::string::npos) locale[dash] = '_';
  locale = base::AsciiLower(locale);
  for (std::string_view supported : kSupportedLocales) {
    if (base::AsciiLower(supported) == locale) return std::string(supported);
  }
  // The supported Chinese locales name a script, not a territory, so the loop above cannot match
  // these; "zh-TW" arrives here as "zh_tw".
  if (locale == "zh_cn" || locale == "zh_sg") return "zh_Hans";
  if (locale == "zh_hk" || locale == "zh_tw") return "zh_Hant";
  return std::nullopt;
}

// The first supported locale of a two-letter language ("pt" -> pt_BR).
std::optional<std::string> FromDetectedLanguage(const std::string& detected) {
  std::string language = base::AsciiLower(detected);
  // Only the first two letters are compared below, so a three-letter language is turned away here.
  if (language.size() != 2) return std::nullopt;
  for (std::string_view supported : kSupportedLocales) {
    if (supported.substr(0, 2) == language) return std::string(supported);
  }
  return std::nullopt;
}

}  // namespace

std::string ResourceName(std::string_view locale) {
  return "plugin/i18n/resources/" + std::string(locale) + ".all.json";
}

std::string ChooseLocale(const std::optional<std::string>& context_locale,
                         const detection::LocaleDetector& detector) {
  // No context and an empty locale differ: only the empty one leads to detection.
  if (!context_locale) return "en_US";
  if (!context_locale->empty()) return *context_locale;
  if (auto detected = detector.DetectLocale()) {
    if (auto locale = FromDetectedLocale(*detected)) return *locale;
  }
  // Reached when the territory has no match: "fr-CA" becomes "fr_ca", which is not supported, and
  // its language "fr" then gives fr_FR.
  if (auto detected = detector.DetectLanguage()) {
    if (auto locale = FromDetectedLanguage(*detected)) return *locale;
  }
  return "en_US";
}

TranslateFunc LoadLocale(sdk::i18n::Store& store, const sdk::i18n::AssetSource& assets,
                         std::string_view locale) {
  std::string name = ResourceName(locale);
  // A file already in the store is not added again, so switching back to a locale only binds it.
  if (!store.HasFile(name)) {
    base::Error err;
    if (auto lasting = assets.Lasting(name)) {
      err = store.AddStaticFile(name, *lasting);
    } else {
      auto content = assets.Read(name);
      if (!content) throw base::FatalError(content.error().message());
      err = store.AddFile(name, std::move(*content));
    }
    if (!err.ok()) throw base::FatalError(err.message());
  }
  return store.Bind(locale);
}

TranslateFunc NewTranslator(sdk::i18n::Store& store, const sdk::i18n::AssetSource& assets,
                            const std::optional<std::string>& context_locale,
                            const detection::LocaleDetector& detector) {
  return LoadLocale(store, assets, ChooseLocale(context_locale, detector));
}

TranslateFunc NewTranslator(const std::optional<std::string>& context_locale,
                            const detection::LocaleDetector& detector) {
  return NewTranslator(sdk::i18n::ProcessStore(), sdk::i18n::EmbeddedAssets(), context_locale,
                       detector);
}

}  // namespace plugin::i18n
