/*
 * Switches the kit's and the plug-in's translation functions separately.
 */
#include "plugin/i18n/languages.h"

#include "plugin/i18n/detection/detector.h"
#include "plugin/i18n/i18n.h"
#include "plugin/i18n/translator.h"
#include "sdk/i18n/i18n.h"
#include "sdk/i18n/tfunc.h"

namespace plugin::i18n {

void UseEnglish() {
  sdk::i18n::Init();
  Init();
}

void UseHostLanguageForKit(const std::string& host_locale) {
  sdk::i18n::SetT(sdk::i18n::Tfunc({host_locale}));
}

void UseHostLanguageForPlugin(const std::string& host_locale, const base::Environment& env) {
  // Even an empty host_locale makes an engaged optional, so ChooseLocale asks the detector instead
  // of taking its no-context branch.
  SetT(NewTranslator(host_locale, detection::OSLocaleDetector(env)));
}

}  // namespace plugin::i18n
