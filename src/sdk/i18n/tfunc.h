#pragma once
// The kit's choice of translations for a list of locales: the kit file that best fits the first
// usable locale, loaded into the store, else English.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/i18n/assets.h"
#include "sdk/i18n/i18n.h"
#include "sdk/i18n/store.h"

namespace sdk::i18n {

/// Directory of the kit's translation files among the embedded files.
inline constexpr std::string_view kKitResourceDir = "i18n/resources/";
/// The kit's English file, loaded at start.
inline constexpr std::string_view kKitEnglishFile = "i18n/resources/en_US.all.json";

/// The kit's translation function for `locales`, using the process store and the embedded files.
/// Throws base::FatalError when a chosen kit file cannot be read or parsed.
TranslateFunc Tfunc(const std::vector<std::string>& locales);

/// As above, with the given store and files. Empty texts are skipped; "en_US" stops the search;
/// other texts are tried tag by tag, most specific form first ("pt-pt", then "pt" which finds
/// pt_BR); zh-cn and zh-sg read as zh-hans, zh-hk and zh-tw as zh-hant. Falls back to en_US.
TranslateFunc Tfunc(Store& store, const AssetSource& assets,
                    const std::vector<std::string>& locales);

/// Loads the kit file `name` into the store unless it is there already. Throws
/// base::FatalError "Could not load asset '<name>': <cause>" or
/// "Could not load translations '<name>': <cause>".
void LoadKitFile(Store& store, const AssetSource& assets, std::string_view name);

}  // namespace sdk::i18n
