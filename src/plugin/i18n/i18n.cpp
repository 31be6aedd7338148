/*
 * Holds the one function that T calls and SetT swaps; before any swap, the id itself is filled in
 * as the template.
 */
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

// If LoadLocale throws, the function in use stays.
void Init() { SetT(LoadLocale(sdk::i18n::ProcessStore(), sdk::i18n::EmbeddedAssets(), "en_US")); }

}  // namespace plugin::i18n
