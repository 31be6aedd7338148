#pragma once
// The translation store: translation files loaded by language tag, and translation functions
// bound to one language that look identifiers up in it. The kit and the plug-in share the
// process's store (ProcessStore); tests make their own.

#include <cstddef>
#include <list>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "base/error.h"
#include "sdk/i18n/i18n.h"

namespace sdk::i18n {

/// Translations by language tag. Loaded files stay for the store's lifetime; entries view
/// their texts where they stand in the file, so a file read on every start costs no copies.
class Store {
 public:
  Store() = default;
  Store(const Store&) = delete;
  Store& operator=(const Store&) = delete;

  /// Parses a translation file (a JSON array of {"id", "translation"} objects; a translation
  /// may also be an object of plural forms such as {"one": ..., "other": ...}) and adds its
  /// entries under the language named by `file_name` ("<locale>.all.json"). On a parse error
  /// nothing is added and the error names the file.
  base::Error AddFile(std::string_view file_name, std::string content);
  /// The same for a content that outlives the store (a file compiled into the executable),
  /// which is then not copied.
  base::Error AddStaticFile(std::string_view file_name, std::string_view content);

  /// True when a file of this name has been added.
  bool HasFile(std::string_view file_name) const;

  /// A translation function bound to `language` (any tag form): it gives the translation of an
  /// identifier filled with the data, from the entries of that language or, when none is
  /// loaded, of a more specific one; the identifier unchanged when there is no entry or the
  /// filled text is empty. It reads the store on every call, so files added later count; the
  /// store must outlive it.
  TranslateFunc Bind(std::string_view language) const;

 private:
  // One text of an entry: a plural form ("one", "other") and its text; a plain translation
  // is the form "other".
  struct Form {
    std::string_view name;
    std::string_view text;
  };
  // An identifier and its forms, forms[first, first + count) of its language.
  struct Entry {
    std::string_view id;
    std::size_t first;
    std::size_t count;
  };
  struct Language {
    std::vector<Entry> entries;  // sorted by id, one per id
    std::vector<Form> forms;
  };

  // Parses `content`, which must live as long as the store; texts it has to resolve (escapes)
  // go to `owned`, handed to the store only when the whole file is good.
  base::Error Add(std::string_view file_name, std::string_view content,
                  std::list<std::string> owned);
  static const Entry* Find(const Language& language, std::string_view id);
  // The translation of `id` in the language `tag`, already in normal form.
  std::string TranslateTag(std::string_view tag, std::string_view id, const Data& data) const;

  std::map<std::string, Language, std::less<>> languages_;
  std::set<std::string, std::less<>> files_;
  std::list<std::string> texts_;  // file contents and resolved texts the entries view
};

/// The process's one translation store, shared by the kit and the plug-in.
Store& ProcessStore();

}  // namespace sdk::i18n
