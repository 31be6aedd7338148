#pragma once
// The translation store: translation files loaded by language tag, and translation functions
// bound to one language that look identifiers up in it. The kit and the plug-in share the
// process's store (ProcessStore); tests make their own.

#include <map>
#include <set>
#include <string>
#include <string_view>

#include "base/error.h"
#include "sdk/i18n/i18n.h"

namespace sdk::i18n {

/// Translations by language tag. Loaded files stay for the store's lifetime.
class Store {
 public:
  /// Parses a translation file (a JSON array of {"id", "translation"} objects; a translation
  /// may also be an object of plural forms such as {"one": ..., "other": ...}) and adds its
  /// entries under the language named by `file_name` ("<locale>.all.json"). On a parse error
  /// nothing is added and the error names the file.
  base::Error AddFile(std::string_view file_name, std::string_view content);

  /// True when a file of this name has been added.
  bool HasFile(std::string_view file_name) const;

  /// The translation of `id` in `language` (any tag form) filled with `data`: the entries of
  /// that language or, when none is loaded, of a more specific one; `id` unchanged when there
  /// is no entry or the filled text is empty.
  std::string Translate(std::string_view language, std::string_view id, const Data& data) const;

  /// A translation function bound to `language`. It reads the store on every call, so files
  /// added later count; the store must outlive it.
  TranslateFunc Bind(std::string_view language) const;

 private:
  // Plural form ("one", "other") -> text; a plain translation is kept under "other".
  using Forms = std::map<std::string, std::string, std::less<>>;
  using Entries = std::map<std::string, Forms, std::less<>>;

  static const Forms* Find(const Entries& entries, std::string_view id);
  // Translate with a tag already in normal form.
  std::string TranslateTag(std::string_view tag, std::string_view id, const Data& data) const;

  std::map<std::string, Entries, std::less<>> languages_;
  std::set<std::string, std::less<>> files_;
};

/// The process's one translation store, shared by the kit and the plug-in.
Store& ProcessStore();

}  // namespace sdk::i18n
