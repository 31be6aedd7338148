#pragma once
// Language tags of translation files and locale texts: normalisation ("fr_FR" -> "fr-fr"),
// broader forms of a tag, and the plural form a language uses for a count.

#include <string>
#include <string_view>
#include <vector>

#include "sdk/i18n/i18n.h"

namespace sdk::i18n {

/// The tag in its canonical form: trimmed, lower case, "_" replaced by "-" ("fr_FR" -> "fr-fr").
std::string NormalizeTag(std::string_view tag);

/// The language of a translation file from its name: "dir/zh_Hans.all.json" -> "zh-hans".
std::string TagFromFileName(std::string_view file_name);

/// The normalised tags named by a locale text: a single locale ("pt_PT", "fr-FR.UTF-8") or a
/// list separated by "," (weights after ";" are dropped). Empty pieces are left out.
std::vector<std::string> ParseTags(std::string_view text);

/// The tag and every broader form of it, shortest first: "zh-hans-cn" -> zh, zh-hans, zh-hans-cn.
std::vector<std::string> MatchingTags(std::string_view tag);

/// True when `tag` is a more specific form of `broader` ("fr-fr" of "fr"), not equal to it.
bool IsMoreSpecific(std::string_view tag, std::string_view broader);

/// The plural form ("one" or "other") that the language of `tag` uses for the data's "Count";
/// "other" when there is no whole-number Count. ja, ko and zh only know "other".
std::string PluralForm(std::string_view tag, const Data& data);

}  // namespace sdk::i18n
