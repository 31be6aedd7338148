/*
 * Exercises Store from adding JSON files to translating through the functions that Bind returns. A
 * file's language comes from its name, and a bound function looks its texts up in the store at
 * each call, so files added after Bind count too. The fixture starts each test with one French
 * file; the tests add more to show which entry wins, how broader tags match and what a rejected
 * file leaves behind.
 */
#include "sdk/i18n/store.h"

#include <gtest/gtest.h>

namespace sdk::i18n {
namespace {

class StoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store_
                    .AddFile("res/fr_FR.all.json", R"([
      {"id": "Hello {{.Name}}", "translation": "Bonjour {{.Name}}"},
      {"id": "{{.Count}} files", "translation": {"one": "{{.Count}} fichier", "other": "{{.Count}} fichiers"}},
      {"id": "Blank", "translation": ""}
    ])")
                    .ok());
  }
  Store store_;
};

TEST_F(StoreTest, ExactTagFillsPlaceholders) {
  EXPECT_EQ(store_.Bind("fr_FR")("Hello {{.Name}}", {{"Name", "Ana"}}), "Bonjour Ana");
  // The dashed lower-case spelling reaches the same file, and a placeholder with no value in the
  // data stays in the text.
  EXPECT_EQ(store_.Bind("fr-fr")("Hello {{.Name}}", {}), "Bonjour {{.Name}}");
}

TEST_F(StoreTest, BroaderTagFindsMoreSpecificFile) {
  EXPECT_EQ(store_.Bind("fr")("Hello {{.Name}}", {{"Name", "Ana"}}), "Bonjour Ana");
  // "f" is no language of which fr-fr is a form.
  EXPECT_EQ(store_.Bind("f")("Blank", {}), "Blank");
}

TEST_F(StoreTest, MissingIdentifierIsReturnedUnfilled) {
  // The language is found but the id is not, so the id comes back with its placeholder unfilled
  // although Name is given. The next line gets the same result from a language with no file.
  EXPECT_EQ(store_.Bind("fr_FR")("Bye {{.Name}}", {{"Name", "Ana"}}), "Bye {{.Name}}");
  EXPECT_EQ(store_.Bind("de_DE")("Hello {{.Name}}", {{"Name", "Ana"}}), "Hello {{.Name}}");
}

TEST_F(StoreTest, ExactLanguageHidesMoreSpecificOnes) {
  // Before this file is added, fr is answered from fr_FR. Afterwards an exact match exists, and
  // ids it lacks are no longer sought in the more specific file.
  ASSERT_TRUE(store_.AddFile("fr.all.json", R"([{"id": "Other", "translation": "Autre"}])").ok());
  EXPECT_EQ(store_.Bind("fr")("Hello {{.Name}}", {}), "Hello {{.Name}}");
  EXPECT_EQ(store_.Bind("fr")("Other", {}), "Autre");
}

TEST_F(StoreTest, EmptyTranslationGivesIdentifier) {
  // An empty translation counts as none, so the user sees the id and not a blank.
  EXPECT_EQ(store_.Bind("fr_FR")("Blank", {}), "Blank");
}

TEST_F(StoreTest, CountSelectsPluralForm) {
  // In French 1 selects one and 3 selects other; the chosen form is then filled with the same
  // Count.
  EXPECT_EQ(store_.Bind("fr_FR")("{{.Count}} files", {{"Count", "1"}}), "1 fichier");
  EXPECT_EQ(store_.Bind("fr_FR")("{{.Count}} files", {{"Count", "3"}}), "3 fichiers");
}

TEST_F(StoreTest, BoundFunctionSeesFilesAddedLater) {
  // Bound while no German file exists, so the first call returns the id; the same function object
  // must give Leer once the file is there.
  TranslateFunc de = store_.Bind("de_DE");
  EXPECT_EQ(de("Blank", {}), "Blank");
  ASSERT_TRUE(store_.AddFile("de_DE.all.json", R"([{"id": "Blank", "translation": "Leer"}])").ok());
  EXPECT_EQ(de("Blank", {}), "Leer");
  EXPECT_TRUE(store_.HasFile("de_DE.all.json"));
}

TEST_F(StoreTest, TextsWithEscapesAreResolvedAndKept) {
  // Each escaped text is resolved in one scratch buffer; the entries must keep their own.
  ASSERT_TRUE(store_
                  .AddFile("es_ES.all.json", R"([
      {"id": "Say \"{{.Word}}\"", "translation": "Di \u00ab{{.Word}}\u00bb"},
      {"id": "Tab\there", "translation": "Tabulaci\u00f3n\taqu\u00ed"},
      {"id": "Plain", "translation": {"one": "Uno\n", "other": "Varios\n"}}
    ])")
                  .ok());
  // The id is looked up in its resolved form, with plain quotes, not as it is spelled in the JSON.
  EXPECT_EQ(store_.Bind("es_ES")("Say \"{{.Word}}\"", {{"Word", "hola"}}), "Di «hola»");
  EXPECT_EQ(store_.Bind("es_ES")("Tab\there", {}), "Tabulación\taquí");
  EXPECT_EQ(store_.Bind("es_ES")("Plain", {{"Count", "1"}}), "Uno\n");
  EXPECT_EQ(store_.Bind("es_ES")("Plain", {{"Count", "2"}}), "Varios\n");
}

TEST_F(StoreTest, LaterEntriesWinWithinAFileAndAcrossFiles) {
  ASSERT_TRUE(store_
                  .AddStaticFile("pt_BR.all.json", R"([
      {"id": "A", "translation": "first"}, {"id": "B", "translation": "b"},
      {"id": "A", "translation": "second"}
    ])")
                  .ok());
  // The id A occurs twice in the file, and the entry further down replaces the first.
  EXPECT_EQ(store_.Bind("pt_BR")("A", {}), "second");
  // A second file of the same language (the kit's and the plug-in's) adds to the first.
  ASSERT_TRUE(
      store_.AddFile("other/pt_BR.all.json", R"([{"id": "A", "translation": "third"}])").ok());
  EXPECT_EQ(store_.Bind("pt_BR")("A", {}), "third");
  // The second file replaces A alone; B from the first file must survive.
  EXPECT_EQ(store_.Bind("pt_BR")("B", {}), "b");
  // The content given by value may be gone from the caller: the store holds its own.
  {
    std::string content = R"([{"id": "C", "translation": "c"}])";
    ASSERT_TRUE(store_.AddFile("x/pt_BR.all.json", std::move(content)).ok());
  }
  EXPECT_EQ(store_.Bind("pt_BR")("C", {}), "c");
}

TEST_F(StoreTest, RejectsMalformedFilesWithoutAddingAnything) {
  // In turn: no JSON at all, an object in place of the list, an entry without id, one without
  // translation, a translation that is a number, and a plural form that is a number.
  const char* bad[] = {
      "not json",
      R"({"id": "a", "translation": "b"})",
      R"([{"id": "ok", "translation": "x"}, {"translation": "no id"}])",
      R"([{"id": "a"}])",
      R"([{"id": "a", "translation": 3}])",
      R"([{"id": "a", "translation": {"one": 1}}])",
  };
  for (const char* content : bad) {
    base::Error err = store_.AddFile("it_IT.all.json", content);
    EXPECT_FALSE(err.ok()) << content;
    EXPECT_NE(err.message().find("it_IT.all.json"), std::string::npos) << err.message();
  }
  // The third text has a valid entry ahead of the broken one. Getting the id back, and not x,
  // shows that entries read before the error are not kept.
  EXPECT_EQ(store_.Bind("it_IT")("ok", {}), "ok");
  EXPECT_FALSE(store_.HasFile("it_IT.all.json"));
}

}  // namespace
}  // namespace sdk::i18n
