/*
 * Checks that translation tables prepared ahead of time give the same results as parsing the JSON.
 * Store::Prepare, or the build, turns a file into entries, forms and resolved texts; a
 * PreparedFile joins them with the file's name and size; UsePrepared hands them to a store before
 * AddStaticFile adds the file. The shared helper compares such a store with one that has no
 * tables, and further tests pin exact texts, the size check and the error for a broken file.
 */
#include "sdk/i18n/prepared.h"

#include <gtest/gtest.h>

#include <map>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "sdk/i18n/assets.h"
#include "sdk/i18n/store.h"

namespace sdk::i18n {
namespace {

// Every identifier of a translation file.
std::vector<std::string> Ids(std::string_view content) {
  std::vector<std::string> ids;
  for (const auto& entry : nlohmann::json::parse(content)) ids.push_back(entry["id"]);
  return ids;
}

// A store that took `name` from `files` translates every identifier of `content`, in every
// plural form, as a store that parsed it.
void ExpectSameTranslations(std::span<const PreparedFile> files, std::string_view name,
                            std::string_view content) {
  Store parsed, prepared;
  // The tables must be in place before the file is added; the other store gets none and so has to
  // parse.
  prepared.UsePrepared(files);
  ASSERT_TRUE(parsed.AddStaticFile(name, content).ok()) << name;
  ASSERT_TRUE(prepared.AddStaticFile(name, content).ok()) << name;
  // Takes the text between the last slash and the first dot: in res/fr_FR.all.json these stand at
  // 3 and 9, so five characters from 4 on give fr_FR. A directory name with a dot in it would
  // break this.
  const std::string tag(name.substr(name.rfind('/') + 1, name.find('.') - name.rfind('/') - 1));
  for (const std::string& id : Ids(content)) {
    // These counts reach both forms in French, where 0 and 1 are one and 2 is other.
    for (const char* count : {"0", "1", "2"}) {
      Data data{{"Count", count}, {"Name", "Ana"}};
      EXPECT_EQ(prepared.Translate(tag, id, data), parsed.Translate(tag, id, data))
          << name << ": " << id;
    }
  }
}

TEST(PreparedTest, TheBuildsTablesTranslateEveryEmbeddedFileAsItsParse) {
  EmbeddedAssets assets;
  const std::vector<std::string> names = assets.Names();
  // A file without a table would just be parsed and compare equal below, so the counts must agree
  // for the loop to prove anything.
  ASSERT_EQ(PreparedTranslationFiles().size(), names.size());
  for (const std::string& name : names) {
    auto content = assets.Lasting(name);
    ASSERT_TRUE(content) << name;
    ExpectSameTranslations(PreparedTranslationFiles(), name, *content);
  }
}

// Escapes, plural forms, forms named twice, identifiers repeated (the last wins) and an empty
// file: what the tables carry besides plain texts.
TEST(PreparedTest, TablesCarryResolvedTextsPluralsAndRepeats) {
  const std::string name = "res/fr_FR.all.json";
  const std::string contents[] = {
      R"([
        {"id": "Quote \"{{.Name}}\"", "translation": "Citer \u00ab{{.Name}}\u00bb\n"},
        {"id": "{{.Count}} files", "translation": {"one": "{{.Count}} fichier",
                                                   "other": "{{.Count}} fichiers",
                                                   "one": "un fichier"}},
        {"id": "Same", "translation": "first"},
        {"id": "Blank", "translation": ""},
        {"id": "Same", "translation": "last"}
      ])",
      "[]",
  };
  for (const std::string& content : contents) {
    auto tables = Store::Prepare(name, content);
    ASSERT_TRUE(tables) << tables.error().message();
    // The size recorded here must be that of the same content the tables came from, or the store
    // would parse the file instead.
    const PreparedFile file{name, content.size(), tables->entries, tables->forms, tables->resolved};
    ExpectSameTranslations({&file, 1}, name, content);
  }
  // The loop above shows only that both ways agree; the exact texts below also catch a mistake
  // that they share.
  Store store;
  const std::string content = contents[0];
  auto tables = Store::Prepare(name, content);
  const PreparedFile file{name, content.size(), tables->entries, tables->forms, tables->resolved};
  store.UsePrepared({&file, 1});
  ASSERT_TRUE(store.AddStaticFile(name, content).ok());
  EXPECT_EQ(store.Translate("fr_FR", "Same", {}), "last");
  // The form one is named twice in the JSON and the later text wins, so 1 gives "un fichier" and
  // not "1 fichier".
  EXPECT_EQ(store.Translate("fr_FR", "{{.Count}} files", {{"Count", "1"}}), "un fichier");
  EXPECT_EQ(store.Translate("fr_FR", "Quote \"{{.Name}}\"", {{"Name", "x"}}), "Citer «x»\n");
}

TEST(PreparedTest, AFileOfAnotherSizeIsParsed) {
  const std::string name = "res/de_DE.all.json";
  const std::string old_content = R"([{"id": "Yes", "translation": "Ja"}])";
  const std::string new_content = R"([{"id": "Yes", "translation": "Jawohl"}])";
  auto tables = Store::Prepare(name, old_content);
  ASSERT_TRUE(tables);
  // The entry carries the old size while the content added below is four bytes longer, so the
  // table is passed over. Had it been used, the answer would be Ja.
  const PreparedFile file{name, old_content.size(), tables->entries, tables->forms,
                          tables->resolved};
  Store store;
  store.UsePrepared({&file, 1});
  ASSERT_TRUE(store.AddStaticFile(name, new_content).ok());
  EXPECT_EQ(store.Translate("de_DE", "Yes", {}), "Jawohl");
}

TEST(PreparedTest, ABrokenFileFailsItsPreparationByName) {
  // The id is a number where a text is required, so preparing this file fails, and the message has
  // to say which file it was.
  const std::map<std::string, std::string> files{{"res/it_IT.all.json", "[{\"id\": 1}]"}};
  MemoryAssets assets(files);
  auto source = PreparedTranslationsSource(assets);
  ASSERT_FALSE(source);
  EXPECT_NE(source.error().message().find("res/it_IT.all.json"), std::string::npos);
}

}  // namespace
}  // namespace sdk::i18n
