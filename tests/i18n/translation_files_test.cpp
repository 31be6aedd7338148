// The translation files against the sources: every message the code asks for has an English
// entry, every language has every entry with the same placeholders, and every file loads into
// the translation store. Identifiers that no source mentions are reported, not failed.

#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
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
      file.problems.push_back(name + ": an entry is not {\"id\", \"translation\"}: " +
                              entry.dump());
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

// Not a failure: a list for whoever edits the files.
TEST(TranslationFilesTest, ReportsUnusedAndUntranslatedEntries) {
  std::ostringstream report;
  for (const Side& side : kSides) {
    Sources sources = Scan(side);
    Entries english = Load(Name(side, "en_US")).entries;
    for (const auto& [id, forms] : english) {
      if (!sources.literals.contains(id) && !IsValueLabel(id)) {
        report << side.name << ": unused \"" << id << "\"\n";
      }
    }
    for (const char* locale : kLocales) {
      if (std::string_view(locale) == "en_US") continue;
      for (const auto& [id, forms] : Load(Name(side, locale)).entries) {
        auto other = forms.find("other");
        if (other != forms.end() && other->second == id && english[id]["other"] == id) {
          report << side.name << " " << locale << ": same as English \"" << id << "\"\n";
        }
      }
    }
  }
  std::cout << report.str();
  RecordProperty("report", report.str());
}

}  // namespace
}  // namespace testutil
