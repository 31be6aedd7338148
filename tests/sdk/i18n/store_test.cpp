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
  EXPECT_EQ(store_.Translate("fr_FR", "Hello {{.Name}}", {{"Name", "Ana"}}), "Bonjour Ana");
  EXPECT_EQ(store_.Translate("fr-fr", "Hello {{.Name}}", {}), "Bonjour {{.Name}}");
}

TEST_F(StoreTest, BroaderTagFindsMoreSpecificFile) {
  EXPECT_EQ(store_.Bind("fr")("Hello {{.Name}}", {{"Name", "Ana"}}), "Bonjour Ana");
  // "f" is no language of which fr-fr is a form.
  EXPECT_EQ(store_.Translate("f", "Blank", {}), "Blank");
}

TEST_F(StoreTest, MissingIdentifierIsReturnedUnfilled) {
  EXPECT_EQ(store_.Translate("fr_FR", "Bye {{.Name}}", {{"Name", "Ana"}}), "Bye {{.Name}}");
  EXPECT_EQ(store_.Translate("de_DE", "Hello {{.Name}}", {{"Name", "Ana"}}), "Hello {{.Name}}");
}

TEST_F(StoreTest, ExactLanguageHidesMoreSpecificOnes) {
  ASSERT_TRUE(store_.AddFile("fr.all.json", R"([{"id": "Other", "translation": "Autre"}])").ok());
  EXPECT_EQ(store_.Translate("fr", "Hello {{.Name}}", {}), "Hello {{.Name}}");
  EXPECT_EQ(store_.Translate("fr", "Other", {}), "Autre");
}

TEST_F(StoreTest, EmptyTranslationGivesIdentifier) {
  EXPECT_EQ(store_.Translate("fr_FR", "Blank", {}), "Blank");
}

TEST_F(StoreTest, CountSelectsPluralForm) {
  EXPECT_EQ(store_.Translate("fr_FR", "{{.Count}} files", {{"Count", "1"}}), "1 fichier");
  EXPECT_EQ(store_.Translate("fr_FR", "{{.Count}} files", {{"Count", "3"}}), "3 fichiers");
}

TEST_F(StoreTest, BoundFunctionSeesFilesAddedLater) {
  TranslateFunc de = store_.Bind("de_DE");
  EXPECT_EQ(de("Blank", {}), "Blank");
  ASSERT_TRUE(store_.AddFile("de_DE.all.json", R"([{"id": "Blank", "translation": "Leer"}])").ok());
  EXPECT_EQ(de("Blank", {}), "Leer");
  EXPECT_TRUE(store_.HasFile("de_DE.all.json"));
}

TEST_F(StoreTest, RejectsMalformedFilesWithoutAddingAnything) {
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
  EXPECT_EQ(store_.Translate("it_IT", "ok", {}), "ok");
  EXPECT_FALSE(store_.HasFile("it_IT.all.json"));
}

}  // namespace
}  // namespace sdk::i18n
