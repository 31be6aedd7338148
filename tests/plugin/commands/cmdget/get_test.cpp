// `catalog get` in-process, against the HTTP stub.

#include "plugin/commands/cmdget/get.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdget {
namespace {

// Checks how the get command shows a catalog as a tree or as JSON. A named catalog is first looked
// up in the list and then read by its id, and its offerings are fetched only for the tree. The
// public catalog skips both catalog reads and is built around the public offerings. The tests
// compare the whole output, blanks included, so a change in column width or member order shows up
// here.
constexpr char kCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"c2","label":"Other"}]})";
constexpr char kCatalog[] = R"({"id":"c1","label":"Dev Catalog","short_description":"d"})";
constexpr char kOfferings[] =
    R"({"resources":[{"id":"o1","label":"Redis HA","kinds":[{"format_kind":"helm",)"
    R"("target_kind":"kubernetes","versions":[{"version":"1.0.0","state":{"current":"published"}}]}]}]})";

class GetTest : public testutil::CommandTest {
 protected:
  // The requests of `get --catalog` with its tree: the name resolved, the catalog, its offerings.
  void ExpectCatalogWithOfferings() {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1", {200, kCatalog});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, kOfferings});
  }
};

// The tree in the first column of a table whose headers are empty.
TEST_F(GetTest, TreeOfTheCatalogNamedInAnyCase) {
  ExpectCatalogWithOfferings();
  ASSERT_EQ(Run({"get", "--catalog", "dev CATALOG"}).message(), "");
  // The first line is the outer table's row of empty headers, and the tree below it is one cell of
  // several lines. The kind has a row of its own that shows just the branch mark. The state
  // "published" is shown as "Published", and a version without a locator gets a dot.
  EXPECT_EQ(Out(),
            "                                                                 \n"
            "Name             ID   Current State   Version Locator      \n"
            "Dev Catalog                                                \n"
            "|__Redis HA      o1                                        \n"
            "   |__                                                     \n"
            "      |__1.0.0        Published       .                    \n"
            "OK\n");
  EXPECT_EQ(Err(), "");
}

// On a terminal the tree keeps its own colours (bold headers, its first column in cyan) inside
// the outer table's first column, which is coloured again, and the columns align as uncoloured.
TEST_F(GetTest, OnATerminalTheTreeKeepsItsColours) {
  // Has to come before the run, since the colours are chosen while the output is written.
  SetTerminal(true);
  ExpectCatalogWithOfferings();
  ASSERT_EQ(Run({"get", "--catalog", "dev CATALOG"}).message(), "");
  // Escape codes take no room on the screen, so the padding is counted without them; counting them
  // would push the later columns out of line. The coloured lines therefore differ in length here
  // though they align when shown.
  EXPECT_EQ(Out(),
            "\x1b[1m\x1b[0m                                                           "
            "\x1b[1m\x1b[0m   \x1b[1m\x1b[0m   \n"
            "\x1b[36;1m\x1b[1mName\x1b[0m             \x1b[1mID\x1b[0m   \x1b[1mCurrent "
            "State\x1b[0m   \x1b[1mVersion Locator\x1b[0m   \x1b[0m   \n"
            "\x1b[36;1m\x1b[36;1mDev Catalog\x1b[0m      \x1b[0m                                   "
            "       \n"
            "\x1b[36;1m\x1b[36;1m|__Redis HA\x1b[0m      o1   \x1b[0m                              "
            "       \n"
            "\x1b[36;1m\x1b[36;1m   |__\x1b[0m           \x1b[0m                                   "
            "       \n"
            "\x1b[36;1m\x1b[36;1m      |__1.0.0\x1b[0m        Published       .   \x1b[0m          "
            "       \n"
            "\x1b[32;1mOK\x1b[0m\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(GetTest, JsonIsTheCatalogRecordWithoutAnOfferingsRequest) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1", {200, kCatalog});
  // The catalog can be given by its id as well as its label, but the list is still read first to
  // find it.
  ASSERT_EQ(Run({"get", "--catalog", "c1", "--output", "json"}).message(), "");
  // The reply has no times and no filter, yet both are printed: an unset time appears as the first
  // day of year 1 and the filter with its defaults. JSON output ends without a newline or an OK
  // line.
  EXPECT_EQ(Out(), R"({
    "id": "c1",
    "label": "Dev Catalog",
    "short_description": "d",
    "created": "0001-01-01T00:00:00Z",
    "updated": "0001-01-01T00:00:00Z",
    "catalog_filters": {
        "include_all": false,
        "id_filters": {}
    }
})");
  EXPECT_EQ(Err(), "");
}

TEST_F(GetTest, MissingCatalog) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  // With JSON output a missing catalog is not an error but an empty object, so a script still gets
  // something to parse. The same name without JSON, below, fails.
  ASSERT_EQ(Run({"get", "--catalog", "nope", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), "{}");
  EXPECT_EQ(Err(), "");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kCatalogs});
  EXPECT_TRUE(Run({"get", "--catalog", "nope"}).Is(errors::ErrCatalogNotFound()));
  EXPECT_EQ(Out(), "");
  // Neither a catalog nor --public: nothing is sent.
  EXPECT_TRUE(Run({"get"}).Is(errors::ErrPublicOrCatalogRequired()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  // Three runs but two requests: each of the first two read the list once and then stopped, and
  // the last was refused for its flags.
  EXPECT_EQ(Http().requests().size(), 2u);
}

TEST_F(GetTest, PublicCatalogComesFromThePublicOfferings) {
  // The catalog parameter stays empty even though the run passes --catalog, because --public takes
  // precedence and the name is not looked up.
  Http().Expect("GET", "/api/v1-beta/offerings?catalog=&select=public&digest=true",
                {200, kOfferings});
  ASSERT_EQ(Run({"get", "--public", "--catalog", "ignored", "--output", "json"}).message(), "");
  // The reply holds offerings alone, so the label and description around them come from the
  // program, and there is no id to print. Unlike the JSON of a named catalog, this one contains
  // the offerings, with unset members such as catalog_id written out as empty.
  EXPECT_EQ(Out(), R"({
    "label": "Public Catalog",
    "short_description": "Public Catalog",
    "created": "0001-01-01T00:00:00Z",
    "updated": "0001-01-01T00:00:00Z",
    "catalog_filters": {
        "include_all": false,
        "id_filters": {}
    },
    "offerings": [
        {
            "id": "o1",
            "label": "Redis HA",
            "rating": {},
            "created": "0001-01-01T00:00:00Z",
            "updated": "0001-01-01T00:00:00Z",
            "kinds": [
                {
                    "format_kind": "helm",
                    "created": "0001-01-01T00:00:00Z",
                    "updated": "0001-01-01T00:00:00Z",
                    "target_kind": "kubernetes",
                    "versions": [
                        {
                            "version": "1.0.0",
                            "created": "0001-01-01T00:00:00Z",
                            "updated": "0001-01-01T00:00:00Z",
                            "validation": {},
                            "install": {},
                            "entitlement": {},
                            "deprecated": false,
                            "state": {
                                "current": "published"
                            }
                        }
                    ]
                }
            ],
            "catalog_id": "",
            "catalog_name": "",
            "hidden": false,
            "provider": ""
        }
    ]
})");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdget
