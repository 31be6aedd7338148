// `offering get`, `list` (and `offerings`) and `search`.

#include "plugin/commands/cmdoffering/inspect.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// Two catalogs whose labels both contain "dev"; the second one's id is "dev".
constexpr char kTwoDevCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"dev","label":"More DEV"}]})";
// One kind with two versions in different states, so the tables show both state texts. The target
// kind "zup" is drawn as "Kubernetes", and the ids v1 and v2 become the second half of the
// locators.
constexpr char kRedis[] =
    R"({"id":"o1","label":"Redis HA","catalog_id":"c1","kinds":[{"target_kind":"zup",)"
    R"("versions":[{"id":"v1","version":"7.0.5","state":{"current":"account-published"}},)"
    R"({"id":"v2","version":"7.1.0","state":{"current":"draft"}}]}]})";
// An offering without kinds: it takes part in matching by name but has no version rows.
constexpr char kVpc[] = R"({"id":"o2","label":"VPC Landing Zone","catalog_id":"c1"})";

// The total stays at 2 however many offerings are passed, so the commands under test can not be
// relying on it to count what arrived.
std::string Page(const std::string& offerings) {
  return R"({"offset":0,"limit":100,"total_count":2,"resources":[)" + offerings + "]}";
}

class InspectTest : public testutil::CommandTest {
 protected:
  // The catalog search: the list, then the offerings of every matching catalog.
  void ExpectSearch(const std::string& c1_offerings, const std::string& dev_offerings) {
    Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
    Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(c1_offerings)});
    Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {200, Page(dev_offerings)});
  }
};

// "dev" matches both catalogs, so both are asked for offerings. The second has none, and of the
// first one's two offerings "redis" matches Redis HA alone. That leaves one catalog with one
// offering, which is what `get` needs.
TEST_F(InspectTest, GetShowsTheOneOfferingOfTheOneCatalog) {
  ExpectSearch(std::string(kRedis) + "," + kVpc, "");
  ASSERT_EQ(Run({"offering", "get", "--catalog", "dev", "--offering", "redis"}).message(), "");
  // The locators are built from the catalog id and the version's id.
  EXPECT_EQ(Out(),
            "Retrieving offering redis...\n"
            "OK\n"
            "                                                                    \n"
            "Name            ID   Current State          Version Locator      \n"
            "Redis HA        o1                                               \n"
            "|__Kubernetes                                                    \n"
            "   |__7.0.5          Published to account   c1.v1                \n"
            "   |__7.1.0          Draft                  c1.v2                \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, GetAsJsonWritesTheOfferingOnly) {
  // The full label "Dev Catalog" matches c1 alone, so the other catalog's offerings are not asked
  // for. Without --offering any offering matches, and the page holds just one.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  ASSERT_EQ(Run({"offering", "get", "-c", "Dev Catalog", "--output", "JSON"}).message(), "");
  // The message and the OK line of the table form are missing, which keeps the output valid JSON.
  // The catalog name is not in the reply: the search fills it in from the catalog that was asked.
  // Empty objects such as `rating` are written, as are false switches and zero times.
  EXPECT_EQ(Out(), R"({
    "id": "o1",
    "label": "Redis HA",
    "rating": {},
    "created": "0001-01-01T00:00:00Z",
    "updated": "0001-01-01T00:00:00Z",
    "kinds": [
        {
            "created": "0001-01-01T00:00:00Z",
            "updated": "0001-01-01T00:00:00Z",
            "target_kind": "zup",
            "versions": [
                {
                    "id": "v1",
                    "version": "7.0.5",
                    "created": "0001-01-01T00:00:00Z",
                    "updated": "0001-01-01T00:00:00Z",
                    "validation": {},
                    "install": {},
                    "entitlement": {},
                    "deprecated": false,
                    "state": {
                        "current": "account-published"
                    }
                },
                {
                    "id": "v2",
                    "version": "7.1.0",
                    "created": "0001-01-01T00:00:00Z",
                    "updated": "0001-01-01T00:00:00Z",
                    "validation": {},
                    "install": {},
                    "entitlement": {},
                    "deprecated": false,
                    "state": {
                        "current": "draft"
                    }
                }
            ]
        }
    ],
    "catalog_id": "c1",
    "catalog_name": "Dev Catalog",
    "hidden": false,
    "provider": ""
})");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, GetNeedsExactlyOneCatalogAndExactlyOneOffering) {
  // Both catalogs hold a matching offering: not found.
  ExpectSearch(kRedis, kRedis);
  // Each catalog alone would have been a valid answer, but two remain after the search and `get`
  // does not choose between them. The "Retrieving" message is not printed either, so it waits for
  // the result.
  EXPECT_TRUE(
      Run({"offering", "get", "-c", "dev", "-o", "redis"}).Is(errors::ErrOfferingNotFound()));
  EXPECT_EQ(Out(), "");
  // Two offerings match in the one catalog: the catalog error.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(std::string(kRedis) + "," + kVpc)});
  // No offering is named, so both in the page match. The number of catalogs is right here and the
  // number of offerings is not, which gives a different error from the case above.
  EXPECT_TRUE(Run({"offering", "get", "-c", "c1"}).Is(errors::ErrCatalogNotFound()));
  EXPECT_EQ(Out(), "");
  // The search failed: its error is not shown, the empty result is judged.
  Http().Expect("GET", "/api/v1-beta/catalogs", {500, "{}"});
  // An empty result has no catalog at all, so it gives the same error as too many catalogs. A user
  // sees "not found" here even when the service was down.
  EXPECT_TRUE(Run({"offering", "get", "-c", "c1", "-o", "x"}).Is(errors::ErrOfferingNotFound()));
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, ListMatchesByIdOrLabelPartAndRefusesSeveral) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  // The text is the exact id of the second catalog, yet it is also part of the label "Dev
  // Catalog". An exact id gets no preference, so two catalogs match and the command stops before
  // asking for offerings.
  EXPECT_TRUE(Run({"offering", "list", "--catalog", "dev"}).Is(errors::ErrCatalogAmbiguous()))
      << "an id that is also part of another label";
  EXPECT_EQ(Out(), "");
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  // `offerings` is run here in place of `offering list` and follows the same rules.
  EXPECT_TRUE(Run({"offerings", "--catalog", "nope"}).Is(errors::ErrCatalogNotFound()));
  EXPECT_EQ(Out(), "");

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  // "more" is part of one label only, in another case. The request then uses that catalog's id,
  // "dev", and not the text typed.
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {200, Page(kVpc)});
  ASSERT_EQ(Run({"offerings", "--catalog", "more"}).message(), "");
  // No message and no OK line.
  EXPECT_EQ(Out(),
            "                                                                \n"
            "Name               ID   Current State   Version Locator      \n"
            "VPC Landing Zone   o2                                        \n");
  EXPECT_EQ(Err(), "");
}

// Unlike `get`, the list writes the page as the service sent it, with its counters around the
// offerings.
TEST_F(InspectTest, ListAsJsonWritesTheWholePage) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  ASSERT_EQ(Run({"offering", "list", "--catalog", "c1", "--output", "json"}).message(), "");
  // The paging links that the reply lacks are written as empty texts, and the total of 2 is passed
  // on although one offering is listed. The catalog name stays empty, because this command does
  // not fill it in as the search does.
  EXPECT_EQ(Out(), R"({
    "offset": 0,
    "limit": 100,
    "total_count": 2,
    "first": "",
    "next": "",
    "resources": [
        {
            "id": "o1",
            "label": "Redis HA",
            "rating": {},
            "created": "0001-01-01T00:00:00Z",
            "updated": "0001-01-01T00:00:00Z",
            "kinds": [
                {
                    "created": "0001-01-01T00:00:00Z",
                    "updated": "0001-01-01T00:00:00Z",
                    "target_kind": "zup",
                    "versions": [
                        {
                            "id": "v1",
                            "version": "7.0.5",
                            "created": "0001-01-01T00:00:00Z",
                            "updated": "0001-01-01T00:00:00Z",
                            "validation": {},
                            "install": {},
                            "entitlement": {},
                            "deprecated": false,
                            "state": {
                                "current": "account-published"
                            }
                        },
                        {
                            "id": "v2",
                            "version": "7.1.0",
                            "created": "0001-01-01T00:00:00Z",
                            "updated": "0001-01-01T00:00:00Z",
                            "validation": {},
                            "install": {},
                            "entitlement": {},
                            "deprecated": false,
                            "state": {
                                "current": "draft"
                            }
                        }
                    ]
                }
            ],
            "catalog_id": "c1",
            "catalog_name": "",
            "hidden": false,
            "provider": ""
        }
    ]
})");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, SearchNarrowsVersionsAndReportsAFailingCatalog) {
  // VPC Landing Zone is in both catalogs, so the output shows how an offering without versions
  // fares under a version filter, and how one offering is reported by two catalogs.
  ExpectSearch(std::string(kRedis) + "," + kVpc, kVpc);
  // Offerings match by name (both catalogs hold one); the version narrows their versions.
  ASSERT_EQ(Run({"offering", "search", "--version", "7.1", "--output", "json"}).message(), "");
  // The filter "7.1" removes 7.0.5 from Redis HA and keeps 7.1.0, as part of the number is enough.
  // VPC Landing Zone has no versions and still stays, so the filter narrows versions and does not
  // drop offerings. In the second catalog its `catalog_name` is "More DEV" while `catalog_id` is
  // still "c1": the name comes from the catalog that was asked, the id from the reply.
  EXPECT_EQ(Out(), R"([
    {
        "id": "c1",
        "label": "Dev Catalog",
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
                        "created": "0001-01-01T00:00:00Z",
                        "updated": "0001-01-01T00:00:00Z",
                        "target_kind": "zup",
                        "versions": [
                            {
                                "id": "v2",
                                "version": "7.1.0",
                                "created": "0001-01-01T00:00:00Z",
                                "updated": "0001-01-01T00:00:00Z",
                                "validation": {},
                                "install": {},
                                "entitlement": {},
                                "deprecated": false,
                                "state": {
                                    "current": "draft"
                                }
                            }
                        ]
                    }
                ],
                "catalog_id": "c1",
                "catalog_name": "Dev Catalog",
                "hidden": false,
                "provider": ""
            },
            {
                "id": "o2",
                "label": "VPC Landing Zone",
                "rating": {},
                "created": "0001-01-01T00:00:00Z",
                "updated": "0001-01-01T00:00:00Z",
                "catalog_id": "c1",
                "catalog_name": "Dev Catalog",
                "hidden": false,
                "provider": ""
            }
        ]
    },
    {
        "id": "dev",
        "label": "More DEV",
        "created": "0001-01-01T00:00:00Z",
        "updated": "0001-01-01T00:00:00Z",
        "catalog_filters": {
            "include_all": false,
            "id_filters": {}
        },
        "offerings": [
            {
                "id": "o2",
                "label": "VPC Landing Zone",
                "rating": {},
                "created": "0001-01-01T00:00:00Z",
                "updated": "0001-01-01T00:00:00Z",
                "catalog_id": "c1",
                "catalog_name": "More DEV",
                "hidden": false,
                "provider": ""
            }
        ]
    }
])");
  EXPECT_EQ(Err(), "");

  // The second matching catalog fails: its error is the command's, although results came.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  // The first catalog answers properly, so there is something to show by the time the second one
  // fails.
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {503, "down"});
  // The plain-text body is added after the status code. Nothing from the first catalog is printed,
  // so a table must be held back until the search has ended.
  EXPECT_EQ(Run({"offering", "search"}).message(),
            "Error response from server. Status code: 503; message: down");
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, SearchWithoutFlagsShowsEveryCatalogWithOfferings) {
  // One offering per catalog, so the table has to return to the outer level when the second
  // catalog begins.
  ExpectSearch(kRedis, kVpc);
  ASSERT_EQ(Run({"offering", "search"}).message(), "");
  // The tree has four levels: catalog, offering, kind and version. A version is indented by six
  // blanks before its mark, an offering by none. Catalog rows carry no id. Column widths follow
  // the widest cell, here "Published to account" for the state, so a row can not be laid out
  // finally before the last one is known.
  EXPECT_EQ(Out(),
            "                                                                          \n"
            "Name                  ID   Current State          Version Locator      \n"
            "Dev Catalog                                                            \n"
            "|__Redis HA           o1                                               \n"
            "   |__Kubernetes                                                       \n"
            "      |__7.0.5             Published to account   c1.v1                \n"
            "      |__7.1.0             Draft                  c1.v2                \n"
            "More DEV                                                               \n"
            "|__VPC Landing Zone   o2                                               \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, SearchTableLeavesOutTheOfferingsOfAReplyThatBrokeOff) {
  // The first catalog's reply ends after one whole offering: it is drawn as it arrives, and
  // taken back when the reply turns out broken; the second catalog answered last, so the
  // command succeeds.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  // The page's closing brackets are added after the cut, but they fall inside the text that `"lab`
  // opened. The reply is therefore broken JSON that starts with one complete offering.
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(std::string(kRedis) + R"(,{"id":"o2","lab)")});
  // The error of the catalog asked last decides the outcome. With this good answer in second place
  // the command succeeds; with a failure there, as in the 503 case above, it does not.
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {200, Page(kVpc)});
  ASSERT_EQ(Run({"offering", "search"}).message(), "");
  // The row "Dev Catalog" is gone too, since no offering is left under it. The state column is
  // back to the width of its heading, which shows that the removed rows no longer count towards
  // the widths.
  EXPECT_EQ(Out(),
            "                                                                   \n"
            "Name                  ID   Current State   Version Locator      \n"
            "More DEV                                                        \n"
            "|__VPC Landing Zone   o2                                        \n");
  EXPECT_EQ(Err(), "");
}

TEST_F(InspectTest, RepliesWithOddKindsAndVersions) {
  // Missing, null and empty kinds or versions are shown as offerings without them.
  const std::string odd = R"({"id":"o1","label":"No Kinds"},{"id":"o2","label":"Null Kinds",)"
                          R"("kinds":null},{"id":"o3","label":"Null Versions","kinds":[)"
                          R"({"target_kind":"zorl","versions":null},{"versions":[]}]})";
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(odd)});
  ASSERT_EQ(Run({"offerings", "--catalog", "c1"}).message(), "");
  // The offering with absent kinds and the one with null kinds each take a single row. The third
  // has two kinds without versions: "zorl" is drawn as "OpenShift", and the kind that names no
  // target keeps its row with an empty name after the mark.
  EXPECT_EQ(Out(),
            "                                                             \n"
            "Name            ID   Current State   Version Locator      \n"
            "No Kinds        o1                                        \n"
            "Null Kinds      o2                                        \n"
            "Null Versions   o3                                        \n"
            "|__OpenShift                                              \n"
            "|__                                                       \n");
  EXPECT_EQ(Err(), "");

  // A wrong type is the decoding error, with nothing printed.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(R"({"id":"o1","kinds":[{"versions":{"version":"1"}}]})")});
  // `versions` is an object here where a list is expected. Null is accepted as an empty list, but
  // another type is not, and the error names the member at fault.
  base::Error err = Run({"offerings", "--catalog", "c1"});
  EXPECT_EQ(err.message(),
            "error response from server: json: cannot unmarshal object into \"versions\" "
            "(expected array)");
  // The page failed after its first members were read, so empty output means that no heading or
  // partial row was let through.
  EXPECT_EQ(Out(), "");
  EXPECT_EQ(Err(), "");
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
