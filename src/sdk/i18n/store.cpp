#include "sdk/i18n/store.h"

#include <optional>
#include <utility>
#include <vector>

#include "json/reader.h"
#include "sdk/i18n/language.h"
#include "sdk/i18n/template.h"

namespace sdk::i18n {
namespace {

base::Error Invalid(std::string_view file_name, const std::string& why) {
  return base::Error::New("Invalid translation file \"" + std::string(file_name) + "\": " + why);
}

}  // namespace

base::Error Store::AddFile(std::string_view file_name, std::string_view content) {
  // Read with the pull reader: translation files are parsed on every start of the plug-in.
  json::Reader reader(content);
  auto type = reader.Peek();
  if (!type) return Invalid(file_name, "not valid JSON");
  if (*type != json::Reader::Type::kArray) return Invalid(file_name, "not a JSON array");
  // Parsed in file order, then moved into the language's entries (a later entry wins).
  std::vector<std::pair<std::string, Forms>> parsed;
  std::string problem;
  base::Error err = reader.Array([&]() -> base::Error {
    auto item_type = reader.Peek();
    if (!item_type) return item_type.error();
    if (*item_type != json::Reader::Type::kObject) {
      problem = "an entry has no text \"id\"";
      return base::Error::New(problem);
    }
    std::optional<std::string> id;
    std::optional<Forms> forms;
    base::Error e = reader.Object([&](const std::string& key) -> base::Error {
      auto t = reader.Peek();
      if (!t) return t.error();
      if (key == "id" && *t == json::Reader::Type::kString) {
        id.emplace();
        return reader.String(*id);
      }
      if (key != "translation") return reader.Skip();
      forms.emplace();
      if (*t == json::Reader::Type::kString) {
        return reader.String((*forms)["other"]);
      }
      if (*t != json::Reader::Type::kObject) {
        problem = "translation is neither text nor plural forms";
        return base::Error::New(problem);
      }
      return reader.Object([&](const std::string& form) -> base::Error {
        auto ft = reader.Peek();
        if (!ft) return ft.error();
        if (*ft != json::Reader::Type::kString) {
          problem = "plural form not text";
          return base::Error::New(problem);
        }
        auto s = reader.String();
        if (!s) return s.error();
        (*forms)[form] = std::move(*s);
        return {};
      });
    });
    if (!e.ok()) return e;
    if (!id) {
      problem = "an entry has no text \"id\"";
      return base::Error::New(problem);
    }
    if (!forms) {
      problem = "no translation for \"" + *id + "\"";
      return base::Error::New(problem);
    }
    parsed.emplace_back(std::move(*id), std::move(*forms));
    return {};
  });
  if (err.ok()) err = reader.End();
  if (!err.ok()) return Invalid(file_name, problem.empty() ? "not valid JSON" : problem);
  Entries& entries = languages_[TagFromFileName(file_name)];
  for (auto& [id, forms] : parsed) entries.insert_or_assign(std::move(id), std::move(forms));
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
  return TranslateTag(NormalizeTag(language), id, data);
}

std::string Store::TranslateTag(std::string_view tag, std::string_view id,
                                const Data& data) const {
  const Forms* forms = nullptr;
  std::string_view found_in = tag;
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
    return TranslateTag(tag, id, data);
  };
}

Store& ProcessStore() {
  static Store store;
  return store;
}

}  // namespace sdk::i18n
