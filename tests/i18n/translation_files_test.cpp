// The translation files against the sources: every message the code asks for has an English
// entry, every English entry is still asked for, every language has every entry with the same
// placeholders and a text of its own, and every file loads into the translation store.

#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <vector>

#include "sdk/i18n/assets.h"
#include "sdk/i18n/store.h"
#include "support/message_scan.h"
#include "support/test_util.h"

namespace testutil {
namespace {

const char* const kLocales[] = {"de_DE", "en_US", "es_ES", "fr_FR",   "it_IT",
                                "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"};

// The two owners of messages: the plug-in and the kit under it (src/sdk).
struct Side {
  const char* name;
  const char* resources;  // embedded name prefix
  bool kit;
};
const Side kSides[] = {{"plug-in", "plugin/i18n/resources/", false},
                       {"kit", "i18n/resources/", true}};

// The functions whose first argument is a message identifier.
const std::set<std::string, std::less<>> kMessageFunctions = {"T", "Make", "WithHint"};

// Plural forms a translation may hold.
const std::set<std::string> kPluralForms = {"zero", "one", "two", "few", "many", "other"};

// id -> its forms (one form "other" for a plain text).
using Entries = std::map<std::string, std::map<std::string, std::string>>;

struct LoadedFile {
  Entries entries;
  std::vector<std::string> problems;
};

LoadedFile Load(const std::string& name) {
  LoadedFile file;
  auto content = sdk::i18n::EmbeddedAssets().Read(name);
  if (!content) {
    file.problems.push_back(content.error().message());
    return file;
  }
  sdk::i18n::Store store;
  if (base::Error err = store.AddFile(name, *content); !err.ok()) {
    file.problems.push_back(err.message());
  }
  nlohmann::json doc = nlohmann::json::parse(*content, nullptr, false);
  if (!doc.is_array()) {
    file.problems.push_back(name + ": not a JSON array");
    return file;
  }
  for (const auto& entry : doc) {
    if (!entry.is_object() || entry.size() != 2 || !entry.contains("id") ||
        !entry["id"].is_string() || !entry.contains("translation")) {
      file.problems.push_back(name +
                              ": an entry is not {\"id\", \"translation\"}: " + entry.dump());
      continue;
    }
    std::string id = entry["id"];
    if (file.entries.contains(id)) file.problems.push_back(name + ": \"" + id + "\" twice");
    auto& forms = file.entries[id];
    const auto& translation = entry["translation"];
    if (translation.is_string()) {
      forms["other"] = translation;
    } else if (translation.is_object() && translation.contains("other")) {
      for (const auto& [form, text] : translation.items()) {
        if (!kPluralForms.contains(form) || !text.is_string()) {
          file.problems.push_back(name + ": \"" + id + "\" has a bad plural form " + form);
        } else {
          forms[form] = text;
        }
      }
    } else {
      file.problems.push_back(name + ": \"" + id + "\" has no text and no form \"other\"");
    }
  }
  return file;
}

struct Sources {
  std::map<std::string, std::string> calls;  // identifier -> where it is first asked for
  std::set<std::string> literals;            // every literal of the side's sources
};

Sources Scan(const Side& side) {
  Sources sources;
  std::filesystem::path src = std::filesystem::path(ZENDEL_SOURCE_DIR) / "src";
  for (const auto& entry : std::filesystem::recursive_directory_iterator(src)) {
    const auto& path = entry.path();
    if (path.extension() != ".cpp" && path.extension() != ".h") continue;
    std::string relative = std::filesystem::relative(path, src).string();
    if (relative.starts_with("sdk/") != side.kit) continue;
    std::string text = ReadFile(path.string());
    for (auto& call : MessageCalls(text, kMessageFunctions)) {
      if (call.id.empty()) continue;
      sources.calls.emplace(call.id, relative + ":" + std::to_string(call.line));
    }
    for (auto& literal : StringLiterals(text)) sources.literals.insert(std::move(literal));
  }
  return sources;
}

std::string Name(const Side& side, const char* locale) {
  return std::string(side.resources) + locale + ".all.json";
}

// Keys such as "target_zup" label values the service sends; the code never spells them.
bool IsValueLabel(const std::string& id) {
  return std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
  });
}

TEST(TranslationFilesTest, EveryLocaleIsEmbeddedAndLoads) {
  for (const Side& side : kSides) {
    for (const char* locale : kLocales) {
      LoadedFile file = Load(Name(side, locale));
      for (const auto& problem : file.problems) ADD_FAILURE() << problem;
    }
  }
}

TEST(TranslationFilesTest, EveryMessageOfTheCodeHasAnEnglishEntry) {
  for (const Side& side : kSides) {
    Entries english = Load(Name(side, "en_US")).entries;
    for (const auto& [id, where] : Scan(side).calls) {
      EXPECT_TRUE(english.contains(id))
          << where << ": \"" << id << "\" is missing from the " << side.name << "'s en_US file";
    }
  }
}

TEST(TranslationFilesTest, EveryLocaleHasEveryEntryWithItsPlaceholders) {
  for (const Side& side : kSides) {
    Entries english = Load(Name(side, "en_US")).entries;
    for (const char* locale : kLocales) {
      std::string name = Name(side, locale);
      Entries entries = Load(name).entries;
      for (const auto& [id, forms] : english) {
        EXPECT_TRUE(entries.contains(id)) << name << " lacks \"" << id << "\"";
      }
      for (const auto& [id, forms] : entries) {
        EXPECT_TRUE(english.contains(id)) << name << " has \"" << id << "\", English has not";
        for (const auto& [form, text] : forms) {
          EXPECT_EQ(Placeholders(text), Placeholders(id))
              << name << " \"" << id << "\" form " << form << ": " << text;
        }
      }
    }
  }
}

// An entry the code no longer asks for is dead weight that translators keep paying for. Value
// labels ("target_zup") are asked for by the values the services send, not by the code.
TEST(TranslationFilesTest, EveryEnglishEntryIsUsedByTheCode) {
  for (const Side& side : kSides) {
    Sources sources = Scan(side);
    for (const auto& [id, forms] : Load(Name(side, "en_US")).entries) {
      EXPECT_TRUE(sources.literals.contains(id) || IsValueLabel(id))
          << side.name << "'s en_US file has \"" << id << "\", which no source mentions";
    }
  }
}

// A translation that repeats the English text is a message nobody translated, unless the word
// reads the same in that language: these are the ones that do.
const std::map<std::string, std::set<std::string>> kSameAsEnglish = {
    {"OK", {"de_DE", "fr_FR", "it_IT", "ja_JP", "pt_BR"}},
    {"Beta", {"de_DE", "es_ES", "it_IT", "pt_BR"}},
    {"Description", {"fr_FR"}},
    {"Experimental", {"es_ES", "pt_BR"}},
    {"ID", {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"}},
    {"Id", {"es_ES"}},
    {"Kubernetes",
     {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"}},
    {"Name", {"de_DE"}},
    {"OpenShift",
     {"de_DE", "es_ES", "fr_FR", "it_IT", "ja_JP", "ko_KR", "pt_BR", "zh_Hans", "zh_Hant"}},
    {"Tags", {"de_DE", "pt_BR"}},
};

TEST(TranslationFilesTest, EveryLocaleTranslatesWhatReadsDifferently) {
  for (const Side& side : kSides) {
    Entries english = Load(Name(side, "en_US")).entries;
    for (const char* locale : kLocales) {
      if (std::string_view(locale) == "en_US") continue;
      for (const auto& [id, forms] : Load(Name(side, locale)).entries) {
        auto other = forms.find("other");
        if (other == forms.end() || other->second != id || english[id]["other"] != id) continue;
        auto same = kSameAsEnglish.find(id);
        EXPECT_TRUE(same != kSameAsEnglish.end() && same->second.contains(locale))
            << side.name << " " << locale << ": \"" << id << "\" is the English text";
      }
    }
  }
}

}  // namespace
}  // namespace testutil
