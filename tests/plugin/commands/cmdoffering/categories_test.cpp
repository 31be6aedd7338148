// `offering category-options`, `categories` and `add-category`.

#include "plugin/commands/cmdoffering/categories.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// The global catalog's category object holding `categories` (a JSON text).
std::string CategoryEntry(const std::string& categories) {
  // The text is spliced in unchecked, so a test can pass a list, an object or members of odd
  // shapes. The three closing braces end `other`, `metadata` and the entry itself.
  return R"({"id":"catalog_features_categories","metadata":{"other":{"categories":)" + categories +
         "}}}";
}

// The entries overlap on purpose: "dev_ops" is a tag of the second and the name of the third,
// which makes the order of matching visible. The third has no description.
const std::string kDocument = R"([
  {"display_name":{"en":"Storage"},"tags":["storage","files"],"description":{"en":"Disks"}},
  {"display_name":{"en":"Developer Tools"},"tags":["dev_ops"],"description":{"en":"Tools"}},
  {"display_name":{"en":"dev_ops"},"tags":["devops_late"]}
])";

// Redis HA in Dev Catalog with the given tags (a JSON list).
std::string TaggedOffering(const std::string& tags) {
  // The tags are raw JSON too, so both "[]" and "null" can stand for an offering without tags.
  return R"({"resources":[{"id":"o1","label":"Redis HA","tags":)" + tags + "}]}";
}

// The two helpers cover the two sources these commands read: the category document and the catalog
// search. `categories` needs both, `category-options` just the document, and `add-category` goes
// on to the search once the category is known.
class CategoriesTest : public testutil::CommandTest {
 protected:
  void ExpectCategories(const std::string& categories = kDocument) {
    Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                  {200, CategoryEntry(categories)});
  }
  // A search takes two requests, the catalog list and then the offerings of c1. The catalog has no
  // label here, so the tests find it by its id.
  void ExpectSearch(const std::string& tags) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, R"({"resources":[{"id":"c1"}]})"});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, TaggedOffering(tags)});
  }
};

TEST_F(CategoriesTest, OptionsAsTableAndJson) {
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "category-options"}).message(), "");
  // A category without a description shows an empty cell.
  EXPECT_EQ(Out(),
            "Name              Tags            Description   \n"
            "Storage           storage,files   Disks   \n"
            "Developer Tools   dev_ops         Tools   \n"
            "dev_ops           devops_late        \n");
  EXPECT_EQ(Err(), "");
  ExpectCategories();
  // The format name is matched in any case here as well. The records keep their list order, but
  // their members come out in alphabetical order, and a missing description is left out instead of
  // being written empty.
  ASSERT_EQ(Run({"offering", "category-options", "--output", "JSON"}).message(), "");
  EXPECT_EQ(Out(), R"([
    {
        "description": {
            "en": "Disks"
        },
        "display_name": {
            "en": "Storage"
        },
        "tags": [
            "storage",
            "files"
        ]
    },
    {
        "description": {
            "en": "Tools"
        },
        "display_name": {
            "en": "Developer Tools"
        },
        "tags": [
            "dev_ops"
        ]
    },
    {
        "display_name": {
            "en": "dev_ops"
        },
        "tags": [
            "devops_late"
        ]
    }
])");
  EXPECT_EQ(Err(), "");
}

// Matching compares every tag of the offering with every tag of a category and adds the category
// for each equal pair. With "files" and "storage" on both sides there are two pairs, so Storage is
// listed twice; "other" matches nothing. Removing duplicates would change the output expected
// below.
TEST_F(CategoriesTest, AnOfferingBelongsOncePerPairOfEqualTags) {
  ExpectSearch(R"(["files","storage","other"])");
  ExpectCategories();
  ASSERT_EQ(
      Run({"offering", "categories", "-c", "c1", "-o", "redis", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), R"([
    {
        "description": {
            "en": "Disks"
        },
        "display_name": {
            "en": "Storage"
        },
        "tags": [
            "storage",
            "files"
        ]
    },
    {
        "description": {
            "en": "Disks"
        },
        "display_name": {
            "en": "Storage"
        },
        "tags": [
            "storage",
            "files"
        ]
    }
])");
  EXPECT_EQ(Err(), "");

  ExpectSearch(R"(["files","storage","other"])");
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "categories", "-c", "c1", "-o", "redis"}).message(), "");
  // The table form repeats the row as well. Here the OK line comes before the table, whereas
  // `category-options` prints none.
  EXPECT_EQ(Out(),
            "OK\n"
            "Name      Tags            Description   \n"
            "Storage   storage,files   Disks   \n"
            "Storage   storage,files   Disks   \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(CategoriesTest, NoCategories) {
  ExpectSearch("[]");
  ExpectCategories();
  ASSERT_EQ(Run({"offering", "categories", "-c", "c1", "--output", "json"}).message(), "");
  // An empty result is written as JSON null and not as an empty list, so a script reading the
  // output must accept null.
  EXPECT_EQ(Out(), "null");
  EXPECT_EQ(Err(), "");

  // No OK line; on a terminal the two command lines are bright yellow and bold.
  ExpectPipeAndTerminal(
      {"offering", "categories", "-c", "c1"},
      [&] {
        // Replies are queued in a callback because the command runs twice, on a pipe and on a
        // terminal. The tags are null here and an empty list above; both count as no tags.
        ExpectSearch("null");
        ExpectCategories();
      },
      "No categories found. Run skyctl catalog offering category-options and skyctl catalog "
      "offering add-category to add a category to your offering.\n",
      "No categories found. Run \x1b[93;1mskyctl catalog offering category-options\x1b[0m and "
      "\x1b[93;1mskyctl catalog offering add-category\x1b[0m to add a category to your "
      "offering.\n");
}

// A name is compared without regard to case and yields the category's first tag: "STORAGE" gives
// "storage". For "dev_ops" the second entry matches by tag and gives "dev_ops", then the third
// matches by name and replaces it with "devops_late". Stopping at the first match would send the
// wrong tag in that case.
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
    // The addition is a PUT on the offering that was found, so the label "Redis HA" has to lead to
    // the id o1.
    Http().Expect("PUT", "/api/v1-beta/catalogs/c1/offerings/o1", {200, "{}"});
    ASSERT_EQ(
        Run({"offering", "add-category", "-c", "c1", "-o", "Redis HA", "--category", c.category})
            .message(),
        "");
    // The new tag goes after the existing ones. Losing "old" or changing the order would fail the
    // comparison, as JSON arrays are compared in order.
    auto body = nlohmann::json::parse(Http().requests().back().body);
    EXPECT_EQ(body["tags"], nlohmann::json::array({"old", c.tag}));
    EXPECT_EQ(Out(), "") << "a successful addition prints nothing";
    EXPECT_EQ(Err(), "");
  }
}

TEST_F(CategoriesTest, AddRefusesUnknownCategoriesBeforeLookingForTheOffering) {
  // The second set of words has no --category at all. A missing value is not a usage error: it
  // fails the same check as an unknown one.
  for (const std::vector<std::string>& words :
       {std::vector<std::string>{"offering", "add-category", "-c", "nope", "--category", "x"},
        std::vector<std::string>{"offering", "add-category", "-c", "nope"}}) {
    ExpectCategories();
    EXPECT_EQ(Run(words).message(), "the tag provided is not a valid ID for a category");
    EXPECT_EQ(Out(), "");
  }
  // Two runs with one request each make two. A catalog lookup for "nope" would raise the count.
  EXPECT_EQ(Http().requests().size(), 2u) << "only the category document was asked for";

  // "Storage" leads to the tag "storage", which the offering already has. The command then
  // succeeds with a notice on the normal output, and no PUT is expected.
  ExpectCategories();
  ExpectSearch(R"(["storage"])");
  ASSERT_EQ(Run({"offering", "add-category", "-c", "c1", "--category", "Storage"}).message(), "");
  EXPECT_EQ(Out(), "the tag provided is already in use for this offering\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(CategoriesTest, OddDocumentsNeverCrash) {
  // Not a list: a clear error.
  ExpectCategories(R"({"storage":{}})");
  EXPECT_EQ(Run({"offering", "category-options"}).message(),
            "The global catalog sent a category document that is not a list.");
  EXPECT_EQ(Out(), "");
  // Members of other shapes are skipped: no name, tags that are not texts, nested children.
  const std::string odd = R"([7, {"tags":"storage"}, {"display_name":"Storage","tags":[1, "x"]},
                              {"display_name":{"en":"Nested"},"tags":["n"],
                               "children":{"id":"loop","children":"loop"}}])";
  // The four members give four rows. The number 7 and the entry whose tags are a plain text become
  // blank rows, a name that is not an object is dropped, and of [1, "x"] the text alone is kept.
  // Children are not followed, so the entry that refers back to itself cannot cause a loop.
  ExpectCategories(odd);
  ASSERT_EQ(Run({"offering", "category-options"}).message(), "");
  EXPECT_EQ(Out(),
            "Name     Tags   Description   \n"
            "                   \n"
            "                   \n"
            "         x         \n"
            "Nested   n         \n");
  // Skipped values do not take part in matching either: neither the plain-text name "Storage" nor
  // the plain-text tags make the category known.
  ExpectCategories(odd);
  EXPECT_EQ(Run({"offering", "add-category", "-c", "c1", "--category", "Storage"}).message(),
            "the tag provided is not a valid ID for a category");
  EXPECT_EQ(Out(), "");
  // A missing document lists nothing.
  Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                {200, R"({"id":"x","metadata":{"other":{}}})"});
  ASSERT_EQ(Run({"offering", "category-options", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), "null");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
