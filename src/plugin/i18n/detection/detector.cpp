#include "plugin/i18n/detection/detector.h"

#include <cctype>

namespace plugin::i18n::detection {
namespace {

bool IsAlpha(char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; }
bool IsAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// The first non-empty locale variable decides, as it does for the C library: a C locale there
// means no language even when a later variable names one.
std::optional<std::string> EnvironmentLocale(const base::Environment& env) {
  std::string value = env.FirstNonEmpty({"LC_ALL", "LC_MESSAGES", "LANG"});
  if (value.empty()) return std::nullopt;
  return ParseLocaleValue(value);
}

}  // namespace

std::optional<std::string> ParseLocaleValue(std::string_view value) {
  value = value.substr(0, value.find_first_of(".@"));
  if (value == "C" || value == "POSIX") return std::nullopt;
  // language[_territory]: two or three letters, then letters or digits after "_" or "-".
  std::size_t language = 0;
  while (language < value.size() && IsAlpha(value[language])) ++language;
  if (language < 2 || language > 3) return std::nullopt;
  std::string locale(value.substr(0, language));
  std::string_view rest = value.substr(language);
  while (!rest.empty()) {
    if (rest[0] != '_' && rest[0] != '-') return std::nullopt;
    std::size_t end = 1;
    while (end < rest.size() && IsAlnum(rest[end])) ++end;
    if (end == 1) return std::nullopt;
    locale += '-';
    locale += rest.substr(1, end - 1);
    rest.remove_prefix(end);
  }
  return locale;
}

std::string LanguageOf(std::string_view locale) {
  return std::string(locale.substr(0, locale.find('-')));
}

std::optional<std::string> OSLocaleDetector::DetectLocale() const {
  return EnvironmentLocale(env_);
}

std::optional<std::string> OSLocaleDetector::DetectLanguage() const {
  std::optional<std::string> locale = EnvironmentLocale(env_);
  if (!locale) return std::nullopt;
  return LanguageOf(*locale);
}

}  // namespace plugin::i18n::detection
