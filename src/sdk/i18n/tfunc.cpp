/*
 * Picks a kit translation file for a list of locales and returns a function bound to its language.
 * Tfunc breaks each locale into tags, compares their forms with the tags of the asset names, loads
 * the first file that fits through LoadKitFile and binds to that file's own tag. The English
 * fallback is only bound here, not loaded; Init does that.
 */
#include "sdk/i18n/tfunc.h"

#include <algorithm>

#include "sdk/i18n/language.h"

namespace sdk::i18n {
namespace {

constexpr std::string_view kFileSuffix = ".all.json";

// Chinese region tags name a script in the kit's files.
std::string ScriptTag(std::string tag) {
  if (tag == "zh-cn" || tag == "zh-sg") return "zh-hans";
  if (tag == "zh-hk" || tag == "zh-tw") return "zh-hant";
  return tag;
}

// The normalised locale of a kit file name, or empty for any other file.
std::string KitFileTag(std::string_view name) {
  if (!name.starts_with(kKitResourceDir) || !name.ends_with(kFileSuffix)) return {};
  // A name made of just the directory and the suffix leaves an empty locale, which the caller
  // skips like a foreign file.
  std::string_view locale = name.substr(kKitResourceDir.size());
  locale.remove_suffix(kFileSuffix.size());
  if (locale.find('/') != std::string_view::npos) return {};
  return NormalizeTag(locale);
}

}  // namespace

void LoadKitFile(Store& store, const AssetSource& assets, std::string_view name) {
  if (store.HasFile(name)) return;
  base::Error err;
  // Content that lasts is added without a copy; otherwise the text is read and the store takes it
  // over.
  if (auto lasting = assets.Lasting(name)) {
    err = store.AddStaticFile(name, *lasting);
  } else {
    auto content = assets.Read(name);
    if (!content) {
      throw base::FatalError("Could not load asset '" + std::string(name) +
                             "': " + content.error().message());
    }
    err = store.AddFile(name, std::move(*content));
  }
  if (!err.ok()) {
    throw base::FatalError("Could not load translations '" + std::string(name) +
                           "': " + err.message());
  }
}

TranslateFunc Tfunc(Store& store, const AssetSource& assets,
                    const std::vector<std::string>& locales) {
  TranslateFunc fallback = store.Bind("en_US");
  std::vector<std::string> names = assets.Names();
  for (const std::string& locale : locales) {
    if (locale.empty()) continue;
    if (locale == "en_US") return fallback;
    for (const std::string& parsed : ParseTags(locale)) {
      std::vector<std::string> tried = MatchingTags(ScriptTag(parsed));
      // A prefix sorts before its longer forms, so walking the sorted list backwards tries
      // "zh-hant" before "zh".
      std::sort(tried.begin(), tried.end());
      for (auto tag = tried.rbegin(); tag != tried.rend(); ++tag) {
        for (const std::string& name : names) {
          std::string file_tag = KitFileTag(name);
          // This is a plain prefix test, so "pt" accepts "pt-br"; among several fitting files, the
          // first in the order of Names() is taken.
          if (file_tag.empty() || !file_tag.starts_with(*tag)) continue;
          LoadKitFile(store, assets, name);
          return store.Bind(file_tag);
        }
      }
    }
  }
  return fallback;
}

TranslateFunc Tfunc(const std::vector<std::string>& locales) {
  return Tfunc(ProcessStore(), EmbeddedAssets(), locales);
}

}  // namespace sdk::i18n
