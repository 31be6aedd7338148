#include "sdk/i18n/store.h"

#include <nlohmann/json.hpp>

#include "sdk/i18n/language.h"
#include "sdk/i18n/template.h"

namespace sdk::i18n {
namespace {

using nlohmann::json;

base::Error Invalid(std::string_view file_name, const std::string& why) {
  return base::Error::New("Invalid translation file \"" + std::string(file_name) + "\": " + why);
}

}  // namespace

base::Error Store::AddFile(std::string_view file_name, std::string_view content) {
  json doc = json::parse(content, nullptr, /*allow_exceptions=*/false);
  if (doc.is_discarded()) return Invalid(file_name, "not valid JSON");
  if (!doc.is_array()) return Invalid(file_name, "not a JSON array");
  Entries parsed;
  for (const json& item : doc) {
    if (!item.is_object() || !item.contains("id") || !item["id"].is_string()) {
      return Invalid(file_name, "an entry has no text \"id\"");
    }
    const std::string& id = item["id"].get_ref<const std::string&>();
    auto translation = item.find("translation");
    if (translation == item.end()) return Invalid(file_name, "no translation for \"" + id + "\"");
    Forms forms;
    if (translation->is_string()) {
      forms["other"] = translation->get<std::string>();
    } else if (translation->is_object()) {
      for (const auto& [form, text] : translation->items()) {
        if (!text.is_string()) return Invalid(file_name, "plural form of \"" + id + "\" not text");
        forms[form] = text.get<std::string>();
      }
    } else {
      return Invalid(file_name, "translation of \"" + id + "\" is neither text nor plural forms");
    }
    parsed[id] = std::move(forms);
  }
  Entries& entries = languages_[TagFromFileName(file_name)];
  for (auto& [id, forms] : parsed) entries[id] = std::move(forms);
  files_.emplace(file_name);
  return {};
}

bool Store::HasFile(std::string_view file_name) const { return files_.contains(file_name); }

const Store::Forms* Store::Find(const Entries& entries, std::string_view id) {
  auto it = entries.find(id);
  return it == entries.end() ? nullptr : &it->second;
}

std::string Store::Translate(std::string_view language, std::string_view id,
                             const Data& data) const {
  std::string tag = NormalizeTag(language);
  const Forms* forms = nullptr;
  std::string found_in = tag;
  if (auto exact = languages_.find(tag); exact != languages_.end()) {
    forms = Find(exact->second, id);
  } else {
    // A function bound to "fr" uses a loaded "fr-fr" file; the first such file in tag order
    // that has the identifier wins.
    for (const auto& [other, entries] : languages_) {
      if (!IsMoreSpecific(other, tag)) continue;
      forms = Find(entries, id);
      if (forms != nullptr) {
        found_in = other;
        break;
      }
    }
  }
  if (forms == nullptr) return std::string(id);
  auto text = forms->find(PluralForm(found_in, data));
  if (text == forms->end()) text = forms->find("other");
  if (text == forms->end()) return std::string(id);
  std::string filled = FillTemplate(text->second, data);
  return filled.empty() ? std::string(id) : filled;
}

TranslateFunc Store::Bind(std::string_view language) const {
  return [this, tag = NormalizeTag(language)](std::string_view id, const Data& data) {
    return Translate(tag, id, data);
  };
}

Store& ProcessStore() {
  static Store store;
  return store;
}

}  // namespace sdk::i18n
