#include "sdk/i18n/i18n.h"

#include "sdk/i18n/store.h"
#include "sdk/i18n/template.h"
#include "sdk/i18n/tfunc.h"

namespace sdk::i18n {
namespace {

// Until a language is loaded, identifiers are their own translations.
TranslateFunc& Current() {
  static TranslateFunc f = [](std::string_view id, const Data& data) {
    return FillTemplate(id, data);
  };
  return f;
}

}  // namespace

std::string T(std::string_view id, const Data& data) { return Current()(id, data); }
void SetT(TranslateFunc f) { Current() = std::move(f); }

void Init() {
  LoadKitFile(ProcessStore(), EmbeddedAssets(), kKitEnglishFile);
  SetT(ProcessStore().Bind("en_US"));
}

}  // namespace sdk::i18n
