// `offering get`, `list` (and `offerings`) and `search`.

#include "plugin/commands/cmdoffering/inspect.h"

#include "plugin/errors/errors.h"
#include "support/command_harness.h"

namespace plugin::commands::cmdoffering {
namespace {

// Two catalogs whose labels both contain "dev"; the second one's id is "dev".
constexpr char kTwoDevCatalogs[] =
    R"({"resources":[{"id":"c1","label":"Dev Catalog"},{"id":"dev","label":"More DEV"}]})";
constexpr char kRedis[] =
    R"({"id":"o1","label":"Redis HA","catalog_id":"c1","kinds":[{"target_kind":"zup",)"
    R"("versions":[{"id":"v1","version":"7.0.5","state":{"current":"account-published"}},)"
    R"({"id":"v2","version":"7.1.0","state":{"current":"draft"}}]}]})";
constexpr char kVpc[] = R"({"id":"o2","label":"VPC Landing Zone","catalog_id":"c1"})";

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

TEST_F(InspectTest, GetShowsTheOneOfferingOfTheOneCatalog) {
  ExpectSearch(std::string(kRedis) + "," + kVpc, "");
  ASSERT_EQ(Run({"offering", "get", "--catalog", "dev", "--offering", "redis"}).message(), "");
  EXPECT_EQ(Out().substr(0, 34), "Retrieving offering redis...\nOK\n  ");
  EXPECT_NE(Out().find("|__7.0.5"), std::string::npos) << Out();
  EXPECT_NE(Out().find("Published to account"), std::string::npos);
  EXPECT_NE(Out().find("c1.v2"), std::string::npos) << "the locator is built from the catalog";
}

TEST_F(InspectTest, GetAsJsonWritesTheOfferingOnly) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  ASSERT_EQ(Run({"offering", "get", "-c", "Dev Catalog", "--output", "JSON"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  EXPECT_EQ(doc["label"], "Redis HA");
  EXPECT_EQ(Out().find("Retrieving"), std::string::npos);
}

TEST_F(InspectTest, GetNeedsExactlyOneCatalogAndExactlyOneOffering) {
  // Both catalogs hold a matching offering: not found.
  ExpectSearch(kRedis, kRedis);
  EXPECT_TRUE(
      Run({"offering", "get", "-c", "dev", "-o", "redis"}).Is(errors::ErrOfferingNotFound()));
  // Two offerings match in the one catalog: the catalog error.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(std::string(kRedis) + "," + kVpc)});
  EXPECT_TRUE(Run({"offering", "get", "-c", "c1"}).Is(errors::ErrCatalogNotFound()));
  // The search failed: its error is not shown, the empty result is judged.
  Http().Expect("GET", "/api/v1-beta/catalogs", {500, "{}"});
  EXPECT_TRUE(Run({"offering", "get", "-c", "c1", "-o", "x"}).Is(errors::ErrOfferingNotFound()));
  EXPECT_EQ(Out(), "");
}

TEST_F(InspectTest, ListMatchesByIdOrLabelPartAndRefusesSeveral) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  EXPECT_TRUE(Run({"offering", "list", "--catalog", "dev"}).Is(errors::ErrCatalogAmbiguous()))
      << "an id that is also part of another label";
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  EXPECT_TRUE(Run({"offerings", "--catalog", "nope"}).Is(errors::ErrCatalogNotFound()));

  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {200, Page(kVpc)});
  ASSERT_EQ(Run({"offerings", "--catalog", "more"}).message(), "");
  EXPECT_EQ(Out().find("OK"), std::string::npos) << "no message and no OK line";
  EXPECT_NE(Out().find("VPC Landing Zone"), std::string::npos);
}

TEST_F(InspectTest, ListAsJsonWritesTheWholePage) {
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  ASSERT_EQ(Run({"offering", "list", "--catalog", "c1", "--output", "json"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  EXPECT_EQ(doc["total_count"], 2);
  EXPECT_EQ(doc["resources"][0]["label"], "Redis HA");
}

TEST_F(InspectTest, SearchNarrowsVersionsAndReportsAFailingCatalog) {
  ExpectSearch(std::string(kRedis) + "," + kVpc, kVpc);
  ASSERT_EQ(Run({"offering", "search", "--version", "7.1", "--output", "json"}).message(), "");
  auto doc = nlohmann::json::parse(Out());
  ASSERT_EQ(doc.size(), 2u) << "offerings match by name; the version narrows their versions";
  const auto& kinds = doc[0]["offerings"][0]["kinds"];
  ASSERT_EQ(kinds.size(), 1u) << Out();
  ASSERT_EQ(kinds[0]["versions"].size(), 1u);
  EXPECT_EQ(kinds[0]["versions"][0]["version"], "7.1.0");

  // The second matching catalog fails: its error is the command's, although results came.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(kRedis)});
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {503, "down"});
  EXPECT_EQ(Run({"offering", "search"}).message(),
            "Error response from server. Status code: 503; message: down");
}

TEST_F(InspectTest, SearchWithoutFlagsShowsEveryCatalogWithOfferings) {
  ExpectSearch(kRedis, kVpc);
  ASSERT_EQ(Run({"offering", "search"}).message(), "");
  EXPECT_NE(Out().find("Dev Catalog"), std::string::npos);
  EXPECT_NE(Out().find("More DEV"), std::string::npos);
  EXPECT_NE(Out().find("|__Redis HA"), std::string::npos) << Out();
}

TEST_F(InspectTest, SearchTableLeavesOutTheOfferingsOfAReplyThatBrokeOff) {
  // The first catalog's reply ends after one whole offering: it is drawn as it arrives, and
  // taken back when the reply turns out broken; the second catalog answered last, so the
  // command succeeds.
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(std::string(kRedis) + R"(,{"id":"o2","lab)")});
  Http().Expect("GET", "/api/v1-beta/catalogs/dev/offerings", {200, Page(kVpc)});
  ASSERT_EQ(Run({"offering", "search"}).message(), "");
  EXPECT_EQ(Out().find("Dev Catalog"), std::string::npos) << Out();
  EXPECT_EQ(Out().find("Redis HA"), std::string::npos) << Out();
  EXPECT_NE(Out().find("|__VPC Landing Zone"), std::string::npos) << Out();
}

TEST_F(InspectTest, RepliesWithOddKindsAndVersions) {
  // Missing, null and empty kinds or versions are shown as offerings without them.
  const std::string odd = R"({"id":"o1","label":"No Kinds"},{"id":"o2","label":"Null Kinds",)"
                          R"("kinds":null},{"id":"o3","label":"Null Versions","kinds":[)"
                          R"({"target_kind":"zorl","versions":null},{"versions":[]}]})";
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings", {200, Page(odd)});
  ASSERT_EQ(Run({"offerings", "--catalog", "c1"}).message(), "");
  EXPECT_NE(Out().find("Null Versions"), std::string::npos);
  EXPECT_NE(Out().find("|__OpenShift"), std::string::npos) << Out();

  // A wrong type is the decoding error, with nothing printed.
  const std::string before = Out();
  Http().Expect("GET", "/api/v1-beta/catalogs", {200, kTwoDevCatalogs});
  Http().Expect("GET", "/api/v1-beta/catalogs/c1/offerings",
                {200, Page(R"({"id":"o1","kinds":[{"versions":{"version":"1"}}]})")});
  base::Error err = Run({"offerings", "--catalog", "c1"});
  EXPECT_EQ(err.message(),
            "error response from server: json: cannot unmarshal object into \"versions\" "
            "(expected array)");
  EXPECT_EQ(Out(), before);
}

}  // namespace
}  // namespace plugin::commands::cmdoffering
