/*
 * Parses translation files into per-language tables and answers lookups from them. AddFile and
 * AddStaticFile differ only in who keeps the content; both end in Add, which builds a separate
 * table and merges it only after the whole file has parsed. Names and texts are views into file
 * contents, into strings kept in texts_ or into constants, so that storage must never move or go
 * away. Bind hands out functions that call TranslateTag, which searches the sorted entries with
 * Find, picks a plural form and fills the placeholders.
 */
#include "sdk/i18n/store.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <span>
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

// Plural form names as the files spell them; any other name is kept as read.
constexpr std::string_view kFormNames[] = {"zero", "one", "two", "few", "many", "other"};

base::Error Store::AddFile(std::string_view file_name, std::string content) {
  std::list<std::string> owned;
  // The view is taken from the string inside the list node. Moving or splicing a list leaves its
  // nodes in place, so the view stays valid on the way into texts_, even for a short string stored
  // within its own object.
  std::string_view text = owned.emplace_back(std::move(content));
  return Add(file_name, text, std::move(owned));
}

base::Error Store::AddStaticFile(std::string_view file_name, std::string_view content) {
  return Add(file_name, content, {});
}

base::Error Store::Add(std::string_view file_name, std::string_view content,
                       std::list<std::string> owned) {
  json::Reader reader(content);
  auto type = reader.Peek();
  if (!type) return Invalid(file_name, "not valid JSON");
  if (*type != json::Reader::Type::kArray) return Invalid(file_name, "not a JSON array");
  // A text that stands in the file as it is is viewed there; one with escapes is resolved
  // into `scratch` and kept.
  std::string scratch;
  auto read_text = [&](std::string_view& out) -> base::Error {
    auto text = reader.StringView(scratch);
    if (!text) return text.error();
    // The next read reuses `scratch`, so a text resolved there is copied into a list node first.
    out = text->data() == scratch.data() ? std::string_view(owned.emplace_back(*text)) : *text;
    return {};
  };
  // Parsed in file order, then merged into the language's entries (a later entry wins).
  Language parsed;
  std::string problem;
  base::Error err = reader.Array([&]() -> base::Error {
    auto item_type = reader.Peek();
    if (!item_type) return item_type.error();
    if (*item_type != json::Reader::Type::kObject) {
      problem = "an entry has no text \"id\"";
      return base::Error::New(problem);
    }
    std::optional<std::string_view> id;
    bool translated = false;
    const std::size_t first = parsed.forms.size();
    base::Error e = reader.Object([&](const std::string& key) -> base::Error {
      auto t = reader.Peek();
      if (!t) return t.error();
      // An "id" that is not text falls through to Skip, leaves `id` unset and is reported once the
      // object has been read.
      if (key == "id" && *t == json::Reader::Type::kString) return read_text(id.emplace());
      if (key != "translation") return reader.Skip();
      // A repeated translation member replaces the one before.
      translated = true;
      // This entry's forms start at `first`, so cutting back to it drops what an earlier
      // "translation" member added and nothing of other entries.
      parsed.forms.resize(first);
      if (*t == json::Reader::Type::kString) {
        return read_text(parsed.forms.emplace_back(Form{.name = "other"}).text);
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
        std::string_view name = form;
        auto known = std::find(std::begin(kFormNames), std::end(kFormNames), name);
        // The key belongs to the reader's callback and may not outlive it. The view therefore
        // points at the constant, or at a kept copy for a name not in the list.
        name = known != std::end(kFormNames) ? *known : owned.emplace_back(form);
        // A form named twice keeps its last text.
        auto same = std::find_if(parsed.forms.begin() + static_cast<std::ptrdiff_t>(first),
                                 parsed.forms.end(), [&](const Form& f) { return f.name == name; });
        Form& slot = same != parsed.forms.end() ? *same : parsed.forms.emplace_back(Form{name, {}});
        // The slot refers into parsed.forms, which read_text does not grow; it may only add to
        // `owned`.
        return read_text(slot.text);
      });
    });
    if (!e.ok()) return e;
    if (!id) {
      problem = "an entry has no text \"id\"";
      return base::Error::New(problem);
    }
    if (!translated) {
      problem = "no translation for \"" + std::string(*id) + "\"";
      return base::Error::New(problem);
    }
    parsed.entries.push_back(Entry{*id, first, parsed.forms.size() - first});
    return {};
  });
  if (err.ok()) err = reader.End();
  // A specific problem noted on the way takes precedence over the general message. Everything
  // parsed so far is local and is dropped here.
  if (!err.ok()) return Invalid(file_name, problem.empty() ? "not valid JSON" : problem);

  Language& language = languages_[TagFromFileName(file_name)];
  const std::size_t offset = language.forms.size();
  language.forms.insert(language.forms.end(), parsed.forms.begin(), parsed.forms.end());
  for (Entry entry : parsed.entries) {
    // Indexes were counted from the start of this file's forms. If the language already has 5
    // forms, an entry with first 2 now starts at 7.
    entry.first += offset;
    language.entries.push_back(entry);
  }
  // One entry per identifier: the stable sort keeps the order of addition among equal ones,
  // and the last added wins.
  std::vector<Entry>& entries = language.entries;
  std::stable_sort(entries.begin(), entries.end(),
                   [](const Entry& a, const Entry& b) { return a.id < b.id; });
  std::size_t kept = 0;
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Only the last of a run of equal identifiers is kept: old "a", new "a", "b" becomes new "a",
    // "b". The forms of a replaced entry stay in language.forms, because removing them would shift
    // the indexes of the others.
    if (i + 1 < entries.size() && entries[i + 1].id == entries[i].id) continue;
    entries[kept++] = entries[i];
  }
  entries.resize(kept);
  texts_.splice(texts_.end(), owned);
  // Files are remembered by full name but merged by tag, so "x/fr.all.json" and "y/fr.all.json"
  // count as two files and both feed "fr".
  files_.emplace(file_name);
  return {};
}

bool Store::HasFile(std::string_view file_name) const { return files_.contains(file_name); }

const Store::Entry* Store::Find(const Language& language, std::string_view id) {
  // The binary search relies on the order by id that Add restores after each merge.
  auto it = std::lower_bound(language.entries.begin(), language.entries.end(), id,
                             [](const Entry& entry, std::string_view key) { return entry.id < key; });
  return it == language.entries.end() || it->id != id ? nullptr : &*it;
}

std::string Store::TranslateTag(std::string_view tag, std::string_view id,
                                const Data& data) const {
  const Language* language = nullptr;
  const Entry* entry = nullptr;
  std::string_view found_in = tag;
  if (auto exact = languages_.find(tag); exact != languages_.end()) {
    language = &exact->second;
    // Once the exact language is loaded, no other one is tried, even when it lacks the identifier.
    entry = Find(*language, id);
  } else {
    // A function bound to "fr" uses a loaded "fr-fr" file; the first such file in tag order
    // that has the identifier wins.
    for (const auto& [other, candidate] : languages_) {
      if (!IsMoreSpecific(other, tag)) continue;
      entry = Find(candidate, id);
      if (entry != nullptr) {
        language = &candidate;
        found_in = other;
        break;
      }
    }
  }
  if (entry == nullptr) return std::string(id);
  std::span<const Form> forms(language->forms.data() + entry->first, entry->count);
  auto named = [&](std::string_view name) {
    return std::find_if(forms.begin(), forms.end(), [&](const Form& f) { return f.name == name; });
  };
  // The plural rule follows the language the entry came from. With Count "0", French asks for
  // "one"; a form that is missing gives way to "other".
  auto text = named(PluralForm(found_in, data));
  if (text == forms.end()) text = named("other");
  // This is reached, for example, by an entry whose translation is an empty object: it parses, but
  // has no forms.
  if (text == forms.end()) return std::string(id);
  std::string filled = FillTemplate(text->text, data);
  return filled.empty() ? std::string(id) : filled;
}

TranslateFunc Store::Bind(std::string_view language) const {
  // The tag is normalised once here and stored in the function, while the languages are looked up
  // again on each call.
  return [this, tag = NormalizeTag(language)](std::string_view id, const Data& data) {
    return TranslateTag(tag, id, data);
  };
}

Store& ProcessStore() {
  static Store store;
  return store;
}

}  // namespace sdk::i18n
