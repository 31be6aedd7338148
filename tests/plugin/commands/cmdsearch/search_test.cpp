// `catalog search`: services from the global catalog as a table, JSON, CSV or field paths, and
// software offerings of the public or a private catalog.

#include "plugin/commands/cmdsearch/search.h"

#include <unistd.h>

#include <filesystem>

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdsearch {
namespace {

// The second hit leaves out provider, tags, group and metadata, so the tests below show what an
// absent member becomes in each format: an empty cell, false, null or {}.
const std::string kHits = R"({"offset":0,"limit":100,"total_count":2,"resources":[
  {"id":"cos-id","name":"cloud-object-storage","kind":"service","group":true,
   "provider":{"name":"Orvane"},"tags":["storage","eu_access"],
   "overview_ui":{"en":{"display_name":"Cloud Object Storage"}},
   "metadata":{"ui":{"hidden":false},"other":{"list":[1],"depth":{"a":"b"}}}},
  {"id":"dns-id","name":"dns","kind":"iaas","overview_ui":{"en":{"display_name":"DNS"}}}]})";

// The search path the plug-in sends for a query text (blanks escaped).
std::string SearchPath(const std::string& q, bool global = false) {
  // Only the global switch and the query vary here. The text in q goes in as it stands, so callers
  // pass it already escaped, with %20 for a blank and the colons left alone.
  return std::string("/api/v1/?catalog=true&include=true&descending=false&global=") +
         (global ? "true" : "false") + "&q=" + q;
}

class SearchTest : public testutil::CommandTest {};

// The parts are joined by single blanks in a fixed order: term, geo, kind, price, tag, then
// active:true, which is there even when every argument is empty. An empty argument adds no part.
TEST(SearchQueryTest, TermThenFiltersThenActive) {
  struct Case {
    // Read by position without a bounds check, so each case needs all five entries.
    std::vector<std::string> args;  // term, regions, kinds, prices, tags
    std::string text;
  } cases[] = {
      {{"", "", "", "", ""}, "active:true"},
      {{"db", "us-south", "", "", ""}, "db geo:us-south active:true"},
      {{"", "a, b", "service", "free", "x"},
       "geo:a geo: b kind:service price:free tag:x active:true"},
  };
  for (const Case& c : cases) {
    // Regions are split at the comma alone and not trimmed: "a, b" gives "geo:a" and "geo: b",
    // with the blank kept after the colon.
    EXPECT_EQ(buildQuery(c.args[0], c.args[1], c.args[2], c.args[3], c.args[4]).String(), c.text);
  }
}

// The columns asked for as "tags,group" still come out as Group, then Tags: the order is the
// command's own, not that of the option.
TEST_F(SearchTest, ServicesAsATableWithExtraColumnsInTheirOrder) {
  // The kind goes to the service as part of the query. The reply holds an iaas hit as well, and it
  // is printed all the same, as the command does not filter the hits again.
  Http().Expect("GET", SearchPath("db%20kind:service%20active:true"), {200, kHits});
  ASSERT_EQ(Run({"search", "db", "--kind", "service", "--col", "tags,group"}).message(), "");
  // Name shows the display name, not the catalog name. Cells are padded to the widest one plus
  // three blanks, so Name takes 20 + 3 characters. The last column is not padded but still ends in
  // three blanks, which is why the DNS row has six after "false": three for Group and three for
  // the empty Tags cell.
  EXPECT_EQ(Out(),
            "Getting offerings...\nOK\n"
            "Name                   ID       Kind      Group   Tags   \n"
            "Cloud Object Storage   cos-id   service   true    storage,eu_access   \n"
            "DNS                    dns-id   iaas      false      \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(SearchTest, JsonIsThePageAloneAndSortingGoesToTheService) {
  // Spelled out because SearchPath fixes descending=false and has no sort-by. --reverse turns into
  // descending=true, and the sort key follows the query.
  Http().Expect("GET",
                "/api/v1/?catalog=true&include=true&descending=true&global=true&q=active:true&"
                "sort-by=name",
                {200, kHits});
  ASSERT_EQ(
      Run({"search", "--output", "JSON", "--global", "--sort-by", "name", "--reverse"}).message(),
      "");
  // The page is written anew from the parsed records, not copied from the reply. Absent members
  // appear with their zero values, such as null lists and year 1 times, while "hidden":false is
  // dropped. The keys under "other" come out sorted, depth before list, although the reply had
  // them the other way round. No progress line or OK precedes it, so the output can be parsed as
  // it is.
  EXPECT_EQ(Out(), R"({
    "offset": 0,
    "limit": 100,
    "total_count": 2,
    "first": "",
    "next": "",
    "resources": [
        {
            "active": false,
            "catalog_crn": "",
            "children": null,
            "created": "0001-01-01T00:00:00Z",
            "disabled": false,
            "id": "cos-id",
            "images": {},
            "kind": "service",
            "metadata": {
                "original_name": "",
                "rc_compatible": false,
                "ui": {
                    "urls": null
                },
                "other": {
                    "depth": {
                        "a": "b"
                    },
                    "list": [
                        1
                    ]
                }
            },
            "name": "cloud-object-storage",
            "overview_ui": {
                "en": {
                    "description": "",
                    "display_name": "Cloud Object Storage",
                    "long_description": ""
                }
            },
            "parent_id": "",
            "parent_url": "",
            "provider": {
                "name": "Orvane"
            },
            "tags": [
                "storage",
                "eu_access"
            ],
            "pricing_tags": null,
            "updated": "0001-01-01T00:00:00Z",
            "url": "",
            "group": true
        },
        {
            "active": false,
            "catalog_crn": "",
            "children": null,
            "created": "0001-01-01T00:00:00Z",
            "disabled": false,
            "id": "dns-id",
            "images": {},
            "kind": "iaas",
            "metadata": {
                "original_name": "",
                "rc_compatible": false,
                "ui": {
                    "urls": null
                },
                "other": null
            },
            "name": "dns",
            "overview_ui": {
                "en": {
                    "description": "",
                    "display_name": "DNS",
                    "long_description": ""
                }
            },
            "parent_id": "",
            "parent_url": "",
            "provider": {},
            "tags": null,
            "pricing_tags": null,
            "updated": "0001-01-01T00:00:00Z",
            "url": "",
            "group": false
        }
    ]
})");
  EXPECT_EQ(Err(), "");
}

TEST_F(SearchTest, FieldPathsAndTheirErrors) {
  Http().Expect("GET", SearchPath("active:true"), {200, kHits});
  // "hidden" is false, so left out of the hit: an empty cell. A list cannot be a cell: its error
  // is said, and the row goes on without it.
  ASSERT_EQ(Run({"search", "--fields", "name,metadata.ui.hidden,metadata.other.list"}).message(),
            "");
  // ID leads the table without being asked for, and each heading is the last part of its path with
  // a capital. Name is the catalog name here, not the display name. The error comes once, before
  // the table and on standard output: only the first hit has a list at that path, and the second,
  // without metadata, just gets an empty cell.
  EXPECT_EQ(Out(),
            "Getting offerings...\nOK\n"
            "Invalid property: metadata.other.list. Property must be a something convertable to a "
            "string\n"
            "ID       Name                   Hidden   List   \n"
            "cos-id   cloud-object-storage            \n"
            "dns-id   dns                                \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(SearchTest, CsvReplacesResultsInTheWorkingDirectory) {
  testutil::TempDir work;
  const auto previous = std::filesystem::current_path();
  // The command writes results.csv under a relative name, so the working directory decides where
  // it lands.
  std::filesystem::current_path(work.path());
  // These lines would still stand above the new rows if the command appended to an existing file.
  testutil::WriteFile(work.Join("results.csv"), "old\nold\nold\nold\nold\n");
  Http().Expect("GET", SearchPath("active:true"), {200, kHits});
  base::Error err = Run({"search", "--output", "csv", "--col", "provider"});
  // The working directory belongs to the whole process. It is put back before the ASSERT, which
  // returns at once on failure and would otherwise leave later tests in the temporary directory.
  std::filesystem::current_path(previous);
  ASSERT_EQ(err.message(), "");
  // Provider is the nested name alone. The dns hit has none, so its row ends in a bare comma.
  EXPECT_EQ(
      testutil::ReadFile(work.Join("results.csv")),
      "Id,Name,Kind,Provider\ncos-id,cloud-object-storage,service,Orvane\ndns-id,dns,iaas,\n");
  EXPECT_EQ(Out(), "OK\nSuccessfully created 'results.csv'\n");
  EXPECT_EQ(Err(), "");

  // A directory of that name: the Part's error, nothing else touched.
  std::filesystem::remove(work.Join("results.csv"));
  // A directory cannot be opened as a file for writing, whatever rights the user has, so this
  // fails reliably. The file has to be removed first, since both use the same path.
  std::filesystem::create_directories(work.Join("results.csv"));
  std::filesystem::current_path(work.path());
  // The search is sent again: the hits are fetched before the file is tried.
  Http().Expect("GET", SearchPath("active:true"), {200, kHits});
  err = Run({"search", "--output", "csv"});
  std::filesystem::current_path(previous);
  EXPECT_TRUE(err.Is(errors::ErrCreatingCSVFile()));
  // OK is printed before the file is created, so it stays even when that fails. Only the success
  // line is missing.
  EXPECT_EQ(Out(), "OK\n");
  EXPECT_EQ(Err(), "");
}

TEST_F(SearchTest, RefusalsBeforeAnythingIsSent) {
  // Column names are matched by case: "tags" is accepted in the table test, "Tags" is not.
  EXPECT_EQ(Run({"search", "--col", "Tags"}).message(),
            "Unsupported column Tags. The valid inputs are: group provider tags");
  EXPECT_EQ(Out(), "");
  EXPECT_TRUE(Run({"search", "a", "b"}).Is(errors::ErrOneSearchArgument()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
  // Covers both runs above, the bad column and the second search argument.
  EXPECT_TRUE(Http().requests().empty());
}

TEST_F(SearchTest, SoftwareOfferingsWithTheirCategories) {
  // Tags link offerings to categories: o1 carries one tag of each category below, o2 only the
  // first.
  const std::string page =
      R"({"resources":[{"id":"o1","label":"Redis HA","tags":["database","files"]},
                       {"id":"o2","label":"Other","tags":["database"]}]})";
  const std::string categories =
      R"({"metadata":{"other":{"categories":[{"display_name":{"en":"Databases"},"tags":["database"]},
                                             {"display_name":{"en":"Storage"},"tags":["files"]}]}}})";
  // Without --catalog the catalog id is empty and the public offerings are selected. The term
  // "redis" is not sent, so it is applied to the page after it arrives.
  Http().Expect("GET", "/api/v1-beta/offerings?catalog=&select=public&digest=true", {200, page});
  Http().Expect("GET", "/api/v1/catalog_features_categories?complete=true&depth=10",
                {200, categories});
  ASSERT_EQ(Run({"search", "redis", "--type", "software"}).message(), "");
  // An offering gets one row for each category it falls in, hence two for o1. "redis" matches the
  // label "Redis HA" whatever the case, and "Other" drops out.
  EXPECT_EQ(Out(),
            "Getting offerings...\n"
            "Name       ID   Category   \n"
            "Redis HA   o1   Databases   \n"
            "Redis HA   o1   Storage   \n");
  EXPECT_EQ(Err(), "");

  // One private catalog by a part of its label; the page as JSON, whatever the term.
  Http().Expect("GET", "/api/v1-beta/catalogs",
                {200, R"({"resources":[{"id":"c1","label":"Dev Catalog"}]})"});
  // "dev" matched "Dev Catalog" regardless of case, and its id c1 goes into this request, now with
  // select=private. No categories are fetched, as the JSON page does not show them.
  Http().Expect("GET", "/api/v1-beta/offerings?catalog=c1&select=private&digest=true", {200, page});
  // --catalog is enough to pick software offerings without --type. "zzz" matches neither label,
  // yet both offerings are printed.
  ASSERT_EQ(Run({"search", "zzz", "--catalog", "dev", "--output", "json"}).message(), "");
  EXPECT_EQ(Out(), R"({
    "offset": 0,
    "limit": 0,
    "total_count": 0,
    "first": "",
    "next": "",
    "resources": [
        {
            "id": "o1",
            "label": "Redis HA",
            "tags": [
                "database",
                "files"
            ],
            "rating": {},
            "created": "0001-01-01T00:00:00Z",
            "updated": "0001-01-01T00:00:00Z",
            "catalog_id": "",
            "catalog_name": "",
            "hidden": false,
            "provider": ""
        },
        {
            "id": "o2",
            "label": "Other",
            "tags": [
                "database"
            ],
            "rating": {},
            "created": "0001-01-01T00:00:00Z",
            "updated": "0001-01-01T00:00:00Z",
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
}  // namespace plugin::commands::cmdsearch
