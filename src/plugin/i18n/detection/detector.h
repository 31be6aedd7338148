#pragma once
// The operating system's language, as the plug-in uses it to pick a translation when the host
// has no language configured.

#include <optional>
#include <string>
#include <string_view>

#include "base/environment.h"

namespace plugin::i18n::detection {

/// Tells the user's locale and language; tests use a fake.
class LocaleDetector {
 public:
  virtual ~LocaleDetector() = default;
  /// The locale such as "fr-FR" (or just "fr"), or nothing when none is known.
  virtual std::optional<std::string> DetectLocale() const = 0;
  /// The language of the locale such as "fr", or nothing when none is known.
  virtual std::optional<std::string> DetectLanguage() const = 0;
};

/// The locale from the environment: the first non-empty of LC_ALL, LC_MESSAGES and LANG.
class OSLocaleDetector : public LocaleDetector {
 public:
  /// A detector reading `env`, which must outlive it.
  explicit OSLocaleDetector(const base::Environment& env) : env_(env) {}
  std::optional<std::string> DetectLocale() const override;
  std::optional<std::string> DetectLanguage() const override;

 private:
  const base::Environment& env_;
};

/// The locale of a POSIX locale value: "fr_FR.UTF-8@euro" -> "fr-FR", "de" -> "de". Nothing
/// for the C locale ("C", "POSIX", "C.UTF-8") and for values that name no language.
std::optional<std::string> ParseLocaleValue(std::string_view value);

/// The language part of a locale: "fr-FR" -> "fr".
std::string LanguageOf(std::string_view locale);

}  // namespace plugin::i18n::detection
