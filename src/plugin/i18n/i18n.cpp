#include "plugin/i18n/i18n.h"

#include "plugin/i18n/translator.h"
#include "sdk/i18n/template.h"

namespace plugin::i18n {
namespace {

TranslateFunc& Current() {
  static TranslateFunc f = [](std::string_view id, const Data& data) {
    return sdk::i18n::FillTemplate(id, data);
  };
  return f;
}

}  // namespace

std::string T(std::string_view id, const Data& data) { return Current()(id, data); }
void SetT(TranslateFunc f) { Current() = std::move(f); }

void Init() {
  // Without a context the translator is English and consults no detector.
  SetT(NewTranslator(std::nullopt, detection::OSLocaleDetector()));
}

}  // namespace plugin::i18n
