// `offering category-options`, `categories` and `add-category`.

#include "plugin/commands/cmdoffering/categories.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The global catalog's category object holding `categories` (a JSON text).
std::string CategoryEntry(const std::string& categories) {
  return R"({"id":"catalog_features_categories","metadata":{"other":{"categories":)" + categories +
         "}}}";
}

const std::string kDocument = R"([
  {"display_name":{"en":"Storage"},"tags":["storage","files"],"description":{"en":"Disks"}},
  {"display_name":{"en":"Developer Tools"},"tags":["dev_ops"],"description":{"en":"Tools"}},
  {"display_name":{"en":"dev_ops"},"tags":["devops_late"]}
])";

// Redis HA in Dev Catalog with the given tags (a JSON list).
std::string TaggedOffering(const std::string& tags) {
  return R"({"resources":[{"id":"o1","label":"Redis HA","tags":)" + tags + "}]}";
}

class CategoriesTest : public testutil::CommandTest {
 protected:
  void ExpectCategories(const std::string& categories = kDocument) {
    Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                  {200, CategoryEntry(categories)});
  }
  void ExpectSearch(const std::string& tags) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, TaggedOffering(tags)});
  }
};

TEST_F(CategoriesTest, OptionsAsTableAndJson) {
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "category-options"}).message(), "");
  EXPECT_EQ(Out().substr(0, 40), "Name              Tags            Descri");
  EXPECT_NE(Out().find("Storage           storage,files   Disks"), std::string::npos) << Out();
  const std::size_t table = Out().size();
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "category-options", "--output", "JSON"}).message(), "");
  EXPECT_EQ(nlohmann::json::parse(Out().substr(table)).size(), 3u);
}

TEST_F(CategoriesTest, AnOfferingBelongsOncePerPairOfEqualTags) {
  ExpectSearch(R"(["files","storage","other"])");
  ExpectCategories();
  ASSERT_EQ(
      Run({"offering", "categories", "-c", "c1", "-o", "redis", "--output", "json"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  ASSERT_EQ(doc.size(), 2u);
  EXPECT_EQ(doc[0]["display_name"]["en"], "Storage");
  EXPECT_EQ(doc[1]["display_name"]["en"], "Storage");
}

TEST_F(CategoriesTest, NoCategories) {
  ExpectSearch("[]");
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "categories", "-c", "c1", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), "null");
  ExpectSearch("null");
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "categories", "-c", "c1"}).message(), "");
  EXPECT_EQ(Out(),
            "nullNo categories found. Run skyctl catalog offering category-options and skyctl "
            "catalog offering add-category to add a category to your offering.\n");
}

TEST_F(CategoriesTest, AddFindsTheTagByNameOrTagAndTheLastMatchWins) {
  struct Case {
    std::string category;
    std::string tag;
  } cases[] = {
      {"STORAGE", "storage"},      // the first tag of the category so named
      {"files", "files"},          // a tag itself
      {"dev_ops", "devops_late"},  // a tag of one, the name of a later one: the later decides
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    ExpectCategories();
    ExpectSearch(R"(["old"])");
    Http().Expect("PUT", "/api/v1-beta/catalogs/c1/offerings/o1", {200, "{}"});
    ASSERT_EQ(
        Run({"offering", "add-category", "-c", "c1", "-o", "Redis HA", "--category", c.category})
            .message(),
        "");
    auto body = nlohmann::json::parse(Http().requests().back().body);
    EXPECT_EQ(body["tags"], nlohmann::json::array({"old", c.tag}));
  }
  EXPECT_EQ(Out(), "") << "a successful addition prints nothing";
}

TEST_F(CategoriesTest, AddRefusesUnknownCategoriesBeforeLookingForTheOffering) {
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"offering", "add-category", "-c", "nope", "--category", "x"},
        std::vector<std::string>{"offering", "add-category", "-c", "nope"}}) {
    ExpectCategories();
    EXPECT_EQ(Run(words).message(), "the tag provided is not a valid ID for a category");
  }
  EXPECT_EQ(Http().requests().size(), 2u) << "only the category document was asked for";

  ExpectCategories();
  ExpectSearch(R"(["storage"])");
  ASSERT_EQ(Run({"offering", "add-category", "-c", "c1", "--category", "Storage"}).message(), "");
  EXPECT_EQ(Out(), "the tag provided is already in use for this offering\n");
}

TEST_F(CategoriesTest, OddDocumentsNeverCrash) {
  // Not a list: a clear error.
  ExpectCategories(R"({"storage":{}})");
  EXPECT_EQ(Run({"offering", "category-options"}).message(),
            "The global catalog sent a category document that is not a list.");
  // Members of other shapes are skipped: no name, tags that are not texts, nested children.
  const std::string odd = R"([7, {"tags":"storage"}, {"display_name":"Storage","tags":[1, "x"]},
                              {"display_name":{"en":"Nested"},"tags":["n"],
                               "children":{"id":"loop","children":"loop"}}])";
  ExpectCategories(odd);
  ASSERT_EQ(Run({"offering", "category-options"}).message(), "");
  EXPECT_NE(Out().find("Nested"), std::string::npos);
  ExpectCategories(odd);
  EXPECT_EQ(Run({"offering", "add-category", "-c", "c1", "--category", "Storage"}).message(),
            "the tag provided is not a valid ID for a category");
  // A missing document lists nothing.
  Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                {200, R"({"id":"x","metadata":{"other":{}}})"});
  ASSERT_EQ(Run({"offering", "category-options", "--output", "json"}).message(), "");
  EXPECT_EQ(Out().substr(Out().size() - 4), "null");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
